// Put first on the core library's include path: every Qt Network header
// includes this one, so using the module in the core fails to build.
#error "The core library uses QtCore only; Qt Network belongs to another library."
