# moc reads every header a header includes, wherever it finds it: for each of
# the project's classes it read about 360 of Qt's headers, some 2 s, so that
# the moc step of the screens took minutes. What moc writes for a class needs
# none of them (it knows Qt's own macros), so it is given only the project's
# include folders; its output is the same but for an #include of a Qt header
# that none of the project's classes use.
get_target_property(QUEP_QT_MOC Qt6::moc LOCATION)
configure_file(${CMAKE_CURRENT_LIST_DIR}/moc.in ${CMAKE_BINARY_DIR}/quep-moc @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)

function(quep_moc target)
  set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/quep-moc)
endfunction()
