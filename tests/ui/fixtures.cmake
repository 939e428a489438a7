# Fixture bundles of the UI and world tests (sounds, sprites and their
# language variants), built by bx-bundle at build time; the UI tests also
# read the shipped templates from the source assets.
bx_build_bundles(ui_fixture_media
  SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/ui/fixtures/media
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/ui-fixtures/media/AssetBundle)
foreach(target test_ui test_world)
  add_dependencies(${target} ui_fixture_media)
  target_compile_definitions(${target} PRIVATE
    BX_UI_FIXTURES="${CMAKE_CURRENT_BINARY_DIR}/ui-fixtures"
    BX_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
endforeach()
