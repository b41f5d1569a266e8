// Put first on the core library's include path: every Qt Widgets header
// includes this one, so using the module in the core fails to build.
#error "The core library uses QtCore only; Qt Widgets belongs to another library."
