# Lays out what the installer and the zip hold, in one folder, and lists it for both:
#   cmake -DPROGRAM=<exe> -DSTRIP=<strip> -DEPOCH=<seconds> -DFONTS=<folder or empty>
#         -DDOCS=<file;...> -DLICENCES=<file;...> -DSTAGE=<folder> [-DSIGN=<command>]
#         -P stage.cmake
# The folder, Orvanta/, gets the program as orvanta.exe, stripped (its header stamped with
# EPOCH) and, given SIGN, signed by `SIGN <file> EPOCH`, beside README.txt, the fonts in fonts/ and the licences in licences/. Beside the
# folder: files.txt, the paths, sorted, for the zip; files.nsh, the installer's File and
# Delete lines with each file's hash. Both are rewritten only when they change, and the
# installer and the zip are made again only when files.nsh changes.
cmake_minimum_required(VERSION 3.25)

set(root ${STAGE}/Orvanta)
file(REMOVE_RECURSE ${root})
file(MAKE_DIRECTORY ${root})

function(stage_file source destination)
  get_filename_component(folder ${root}/${destination} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${source} ${root}/${destination})
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${EPOCH}
  ${STRIP} -o ${root}/orvanta.exe ${PROGRAM} COMMAND_ERROR_IS_FATAL ANY)
if(SIGN)
  execute_process(COMMAND ${SIGN} ${root}/orvanta.exe ${EPOCH} COMMAND_ERROR_IS_FATAL ANY)
endif()
foreach(doc IN LISTS DOCS)
  get_filename_component(name ${doc} NAME)
  stage_file(${doc} ${name})
endforeach()
foreach(licence IN LISTS LICENCES)
  get_filename_component(name ${licence} NAME)
  stage_file(${licence} licences/${name})
endforeach()
if(FONTS)
  file(GLOB fonts LIST_DIRECTORIES false ${FONTS}/*)
  foreach(font IN LISTS fonts)
    get_filename_component(name ${font} NAME)
    stage_file(${font} fonts/${name})
  endforeach()
endif()

file(GLOB_RECURSE staged LIST_DIRECTORIES false RELATIVE ${STAGE} ${root}/*)
list(SORT staged)

# The installer's lines: each file into its folder, each removed by name at the uninstall
# (so that nothing else in the folder goes), then the folders that are left empty. Each
# File line carries the file's hash: a changed file changes this list, and so the installer.
set(install "")
set(remove "")
set(folders "")
set(bytes 0)
set(current_folder "")
foreach(path IN LISTS staged)
  string(REGEX REPLACE "^Orvanta/?" "" inside ${path})
  get_filename_component(folder "${inside}" DIRECTORY)
  string(REPLACE "/" "\\" windows_path "${inside}")
  string(REPLACE "/" "\\" windows_folder "${folder}")
  if(NOT folder STREQUAL current_folder OR install STREQUAL "")
    set(current_folder "${folder}")
    if(folder)
      string(APPEND install "  SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
      list(APPEND folders "${windows_folder}")
    else()
      string(APPEND install "  SetOutPath \"$INSTDIR\"\n")
    endif()
  endif()
  file(SHA256 ${STAGE}/${path} hash)
  file(SIZE ${STAGE}/${path} size)
  math(EXPR bytes "${bytes} + ${size}")
  string(APPEND install "  File \"${STAGE}/${path}\" ; ${hash}\n")
  string(APPEND remove "  Delete \"$INSTDIR\\${windows_path}\"\n")
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
  string(APPEND remove "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
math(EXPR kilobytes "(${bytes} + 1023) / 1024")

function(write_if_changed path text)
  file(WRITE ${path}.new "${text}")
  file(COPY_FILE ${path}.new ${path} ONLY_IF_DIFFERENT)
  file(REMOVE ${path}.new)
endfunction()

write_if_changed(${STAGE}/files.nsh "\
; Made by packaging/windows/stage.cmake: what the installer puts in place and takes away.
!define INSTALLED_KILOBYTES ${kilobytes}
!macro InstallFiles
${install}!macroend
!macro RemoveFiles
${remove}!macroend
")
list(JOIN staged "\n" listing)
write_if_changed(${STAGE}/files.txt "${listing}\n")
