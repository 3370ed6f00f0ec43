#pragma once
// Common base of the IDE's own error classes. Every error that escapes an event handler
// ends in the application-wide error report.
#include <QString>
#include <exception>
#include <string>

namespace korvane {

class EKVNException : public std::exception {
 public:
  explicit EKVNException(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toStdString()) {}
  const QString& Message() const { return FMessage; }
  const char* what() const noexcept override { return FUtf8.c_str(); }

 private:
  QString FMessage;
  std::string FUtf8;
};

}  // namespace korvane
