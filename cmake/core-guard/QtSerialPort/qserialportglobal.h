// Put first on the core library's include path: every Qt SerialPort header
// includes this one, so using the module in the core fails to build.
#error "The core library uses QtCore only; Qt SerialPort belongs to another library."
