# program_version: the library behind `--version`, the project's version and the checkout's
# commit from a small source generated at every build (rewritten only when the commit changes,
# so an unchanged checkout rebuilds nothing). TOP is the project's source folder.
function(add_program_version_library TOP VERSION)
  set(commit_source ${CMAKE_CURRENT_BINARY_DIR}/program_commit.cpp)
  set(commit_command ${CMAKE_COMMAND} -DSOURCE_DIR=${TOP} -DOUTPUT=${commit_source}
      -P ${TOP}/cmake/ProgramCommit.cmake)
  execute_process(COMMAND ${commit_command})
  add_custom_target(program_commit COMMAND ${commit_command} BYPRODUCTS ${commit_source} VERBATIM)
  add_library(program_version STATIC ${TOP}/apps/program_version.cpp ${commit_source})
  add_dependencies(program_version program_commit)
  target_include_directories(program_version PUBLIC ${TOP})
  target_compile_definitions(program_version PRIVATE VIDPAD_VERSION="${VERSION}")
  target_link_libraries(program_version PRIVATE project_options)
endfunction()
