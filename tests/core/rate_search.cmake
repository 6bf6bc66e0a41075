# The bracketed rate search against the literal scan. The default program keeps to
# inputs whose literal scan is cheap; the long corpus runs under the label "long".
add_executable(test_rate_search ${CMAKE_CURRENT_LIST_DIR}/test_rate_search.cpp)
target_link_libraries(test_rate_search PRIVATE pelmora_core GTest::gtest_main)
gtest_discover_tests(test_rate_search DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120)

add_executable(test_rate_search_long ${CMAKE_CURRENT_LIST_DIR}/test_rate_search.cpp)
target_compile_definitions(test_rate_search_long PRIVATE PELMORA_LONG_CORPUS)
target_link_libraries(test_rate_search_long PRIVATE pelmora_core GTest::gtest_main)
gtest_discover_tests(test_rate_search_long TEST_PREFIX long. DISCOVERY_TIMEOUT 30
                     PROPERTIES LABELS long TIMEOUT 3600)
