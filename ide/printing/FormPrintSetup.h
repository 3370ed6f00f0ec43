#pragma once
// The page setup dialog: margins in a chosen unit and the print options on one page, the
// header and footer (three rich-text boxes each, one item a line) and their frames on the
// other. "OK" writes everything back into the page settings.
#include <QDialog>
#include <array>
#include <functional>

#include "ide/printing/PrintSettings.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextCharFormat;
class QTextEdit;
class QToolBar;

namespace korvane {

class TfrmPrintSetup : public QDialog {
  Q_OBJECT
 public:
  TfrmPrintSetup(TPrintSettings& settings, QWidget* parent = nullptr);

  // The margin fields in the order Left, Right, Top, Bottom, Gutter, Header, Footer,
  // HFInternalMargin, LeftHFTextIndent, RightHFTextIndent.
  static constexpr int kMarginCount = 10;
  QTabWidget* pgctrlSetup = nullptr;
  QComboBox* cmbbxUnits = nullptr;
  std::array<QLineEdit*, kMarginCount> edtMargins{};
  QCheckBox* chkbxMirrorMargins = nullptr;
  QCheckBox* chkbxLineNumbers = nullptr;
  QCheckBox* chkbxLineNumbersInMargin = nullptr;
  QCheckBox* chkbxSyntaxPrint = nullptr;
  QCheckBox* chkbxUseColors = nullptr;
  QCheckBox* chkbxWrapLines = nullptr;

  QToolBar* tlbrHeaderFooter = nullptr;
  QAction* actnPageNumber = nullptr;
  QAction* actnPageCount = nullptr;
  QAction* actnTime = nullptr;
  QAction* actnDate = nullptr;
  QAction* actnTitle = nullptr;
  QAction* actnFont = nullptr;
  QAction* actnBold = nullptr;
  QAction* actnItalic = nullptr;
  QAction* actnUnderline = nullptr;

  // One group of the header and footer page.
  struct TPartControls {
    std::array<QTextEdit*, 3> Boxes{};  // left, center, right
    QCheckBox* MirrorPosition = nullptr;
    QCheckBox* Line = nullptr;  // "Line under" / "Line above"
    QCheckBox* Box = nullptr;
    QCheckBox* Shadow = nullptr;
    QPushButton* LineColor = nullptr;
    QPushButton* ShadowColor = nullptr;
    QFrame* LineSample = nullptr;
    QFrame* ShadowSample = nullptr;
    uint32_t LineColorValue = 0;
    uint32_t ShadowColorValue = 0;
  };
  TPartControls Header, Footer;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  // The text box the header and footer tool bar works on (the last one that had the focus).
  QTextEdit* ActiveBox() const { return FActiveBox; }
  // The colour dialogs of "Line color" and "Shadow color"; tests replace it.
  std::function<bool(uint32_t& color)> ChooseColor;
  // The font dialog of "Font"; tests replace it.
  std::function<bool(QFont& font)> ChooseFont;

 public slots:
  void accept() override;

 private:
  QWidget* MakeMarginsPage();
  QWidget* MakeHeaderFooterPage();
  QWidget* MakePart(const QString& title, TPartControls& part, bool isHeader);
  void Fill();
  void FillPart(const THeaderFooter& source, TPartControls& part);
  void StorePart(TPartControls& part, THeaderFooter& target) const;
  void ShowMargins(const std::array<double, kMarginCount>& mm);
  // Reads the margin fields one by one into mm; at a field that holds no number it says so,
  // puts the focus there and returns false.
  bool ReadMargins(std::array<double, kMarginCount>& mm, bool store);
  void UnitsChanged(int index);
  void FocusChanged(QWidget* now);
  void InsertMacro(const QString& macro);
  // Applies change to the character format of the caret's whole line.
  void ChangeCaretLine(const std::function<void(QTextCharFormat&)>& change);
  static void ShowSample(QFrame* sample, uint32_t color);

  TPrintSettings& FSettings;
  QTextEdit* FActiveBox = nullptr;
  TPrintUnits FShownUnits = TPrintUnits::Millimeters;
};

}  // namespace korvane
