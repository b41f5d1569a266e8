// Put first on the core library's include path: every Qt PrintSupport header
// includes this one, so using the module in the core fails to build.
#error "The core library uses QtCore only; Qt PrintSupport belongs to another library."
