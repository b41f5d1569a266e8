# Installs the build into a temporary prefix and checks that every run-time
# file lands where the installed program looks for it.
set(prefix "${BUILD_DIR}/install-check")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f
    bin/nimbolo
    bin/nimbolo-history
    bin/nimbolo-briefing
    share/pc-nimbolo/English.trf
    share/pc-nimbolo/Deutsch.trf
    "share/pc-nimbolo/local publish/index.html"
    "share/pc-nimbolo/local publish/help.css"
    share/applications/pc-nimbolo.desktop
    share/icons/hicolor/scalable/apps/pc-nimbolo.svg
    lib/udev/rules.d/70-pc-nimbolo.rules)
  if(NOT EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "missing after install: ${f}")
  endif()
endforeach()
file(GLOB demo "${prefix}/share/pc-nimbolo/demo/*.txt")
list(LENGTH demo n)
if(n LESS 40)
  message(FATAL_ERROR "expected the demo bulletins in share/pc-nimbolo/demo, found ${n}")
endif()
file(REMOVE_RECURSE "${prefix}")
