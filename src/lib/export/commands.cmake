# pandoc_command.cpp is a page command: it takes the framework's call context.
target_link_libraries(calvenor_export PUBLIC framework)
