# Installs the build into a fresh temporary prefix and checks what a desktop needs there:
# the programs and the two modules side by side, the links in bin, the desktop entry (valid for
# desktop-file-validate), the icon in every size and as SVG, and the D-Bus service naming the
# installed application.
# cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

include(GNUInstallDirs)
set(lib ${PREFIX}/${CMAKE_INSTALL_LIBDIR}/zwilbrumo)
foreach(f ${lib}/zwilbrumo ${lib}/ZwilBrumoApp ${lib}/libzwilimage.so ${lib}/libzwilmeta.so
          ${PREFIX}/share/applications/app.velmora.zwilbrumo.desktop
          ${PREFIX}/share/icons/hicolor/scalable/apps/app.velmora.zwilbrumo.svg
          ${PREFIX}/share/dbus-1/services/app.velmora.zwilbrumo.service)
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "missing: ${f}")
  endif()
endforeach()
foreach(side 16 24 32 48 64 128 256 512)
  set(png ${PREFIX}/share/icons/hicolor/${side}x${side}/apps/app.velmora.zwilbrumo.png)
  if(NOT EXISTS ${png})
    message(FATAL_ERROR "missing icon size: ${png}")
  endif()
endforeach()
foreach(program zwilbrumo ZwilBrumoApp)
  if(NOT IS_SYMLINK ${PREFIX}/bin/${program})
    message(FATAL_ERROR "bin/${program} is not a link")
  endif()
  file(REAL_PATH ${PREFIX}/bin/${program} target)
  file(REAL_PATH ${lib}/${program} expected)
  if(NOT target STREQUAL expected)
    message(FATAL_ERROR "bin/${program} leads to ${target}")
  endif()
endforeach()

# The installed tool runs from its link.
execute_process(COMMAND ${PREFIX}/bin/zwilbrumo list RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "find_duplicates")
  message(FATAL_ERROR "installed zwilbrumo list: ${rc}\n${out}\n${err}")
endif()
# The installed programs load their modules from their own folder, not the build's: a
# similar-images scan of a picture loads the image module.
set(pictures ${PREFIX}/check/pictures)
file(MAKE_DIRECTORY ${pictures})
file(COPY ${PREFIX}/share/icons/hicolor/64x64/apps/app.velmora.zwilbrumo.png DESTINATION ${pictures})
execute_process(COMMAND ${CMAKE_COMMAND} -E env ZWILBRUMO_HOME=${PREFIX}/check/data
                        ${PREFIX}/bin/zwilbrumo find_duplicates --folders ${pictures} --similar_images
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installed zwilbrumo, similar images: ${rc}\n${out}\n${err}")
endif()
# The programs load their modules by full path and need no run path; one that a build gives them
# for its libraries has no empty entry, which the dynamic linker reads as the working folder.
find_program(READELF readelf REQUIRED)
foreach(program zwilbrumo ZwilBrumoApp libzwilimage.so libzwilmeta.so)
  execute_process(COMMAND ${READELF} -d ${lib}/${program} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "readelf -d ${lib}/${program}: ${rc}")
  endif()
  string(REGEX MATCHALL "\\((RUNPATH|RPATH)\\)[^\n]*" paths "${dynamic}")
  foreach(line ${paths})
    if(line MATCHES "\\[\\]|\\[:|::|:\\]")
      message(FATAL_ERROR "installed ${program} has an empty run path entry: ${line}")
    endif()
  endforeach()
endforeach()

file(READ ${PREFIX}/share/dbus-1/services/app.velmora.zwilbrumo.service service)
if(NOT service MATCHES "Name=app.velmora.zwilbrumo\n" OR NOT service MATCHES "Exec=${lib}/ZwilBrumoApp --background\n")
  message(FATAL_ERROR "service file:\n${service}")
endif()
file(READ ${PREFIX}/share/applications/app.velmora.zwilbrumo.desktop entry)
# StartupWMClass is the class of the application's window (its name), which ties it to the entry.
foreach(line "[Desktop Entry]" "Type=Application" "Name=ZwilBrumo" "Exec=ZwilBrumoApp" "Icon=app.velmora.zwilbrumo"
        "StartupWMClass=ZwilBrumo")
  string(FIND "${entry}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "desktop entry lacks ${line}")
  endif()
endforeach()
# The desktop's own checker decides what a menu accepts; an entry it rejects may not show.
find_program(VALIDATE desktop-file-validate)
if(NOT VALIDATE)
  message(FATAL_ERROR "desktop-file-validate is missing: install desktop-file-utils (scripts/setup.sh)")
endif()
execute_process(COMMAND ${VALIDATE} ${PREFIX}/share/applications/app.velmora.zwilbrumo.desktop
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "error:")
  message(FATAL_ERROR "desktop-file-validate: ${rc}\n${out}")
endif()
find_program(XMLLINT xmllint)
if(XMLLINT)
  execute_process(COMMAND ${XMLLINT} --noout ${PREFIX}/share/icons/hicolor/scalable/apps/app.velmora.zwilbrumo.svg
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the SVG icon is not well-formed")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
