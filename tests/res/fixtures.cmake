# Fixture bundles of the resource tests, built by bx-bundle at build time.
foreach(fixture basic override badmanifest)
  bx_build_bundles(res_fixture_${fixture}
    SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/res/fixtures/${fixture}
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/res-fixtures/${fixture}/AssetBundle)
  add_dependencies(test_res res_fixture_${fixture})
endforeach()
add_dependencies(test_res player_bundles)
target_compile_definitions(test_res PRIVATE
  BX_RES_FIXTURES="${CMAKE_CURRENT_BINARY_DIR}/res-fixtures"
  BX_PLAYER_READONLY="${CMAKE_BINARY_DIR}/player-readonly")
