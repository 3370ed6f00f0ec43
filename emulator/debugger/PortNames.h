#pragma once
// Names of the MSX's I/O ports, shown as comments behind IN and OUT instructions in the code pane.
#include <cstdint>

namespace velmox {

// The port's name, or nullptr when no device of the machine answers there.
const char* PortName(uint8_t port);

}  // namespace velmox
