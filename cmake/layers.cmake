# The layer libraries over the build's platform sources
# (ZOV_PLATFORM_BUILD_SOURCES, set by the build's file before it includes
# this one).
zov_add_layer(platform SOURCES ${ZOV_platform_SOURCES} ${ZOV_PLATFORM_BUILD_SOURCES})
zov_add_layer(model SOURCES ${ZOV_model_SOURCES} BELOW platform)
zov_add_layer(stores SOURCES ${ZOV_stores_SOURCES} BELOW model)
zov_add_layer(report SOURCES ${ZOV_report_SOURCES} BELOW model)
zov_add_layer(loaders SOURCES ${ZOV_loaders_SOURCES} BELOW model)
zov_add_layer(sync SOURCES ${ZOV_sync_SOURCES} BELOW stores report loaders)
zov_add_layer(conduit SOURCES ${ZOV_conduit_SOURCES} BELOW sync)
# The simulated handheld: handheld database files, the Sync Manager and
# HotSync log stand-ins. It implements the platform and uses nothing else.
zov_add_layer(handheld SOURCES ${ZOV_handheld_SOURCES} BELOW platform)

# Every source of the system, for builds that compile it all again (the
# instrumented fuzz build).
set(ZOV_SYSTEM_SOURCES
  ${ZOV_platform_SOURCES} ${ZOV_PLATFORM_BUILD_SOURCES} ${ZOV_model_SOURCES} ${ZOV_stores_SOURCES}
  ${ZOV_report_SOURCES} ${ZOV_loaders_SOURCES} ${ZOV_sync_SOURCES} ${ZOV_conduit_SOURCES})

# Everything below serves the tests, which need GoogleTest.
if(NOT ZOV_WITH_TESTS)
  return()
endif()

add_library(zov_base_test_support STATIC ${ZOV_BASE_TEST_SUPPORT_SOURCES})
target_include_directories(zov_base_test_support PUBLIC ${PROJECT_SOURCE_DIR})
add_library(zov_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/test_support.cpp)
target_link_libraries(zov_test_support PUBLIC zov_base_test_support zov_handheld)
# The report's day-by-day sections, the reference the report is compared
# with (tests and the report's fuzz target).
set(ZOV_REPORT_REFERENCE_SOURCES ${PROJECT_SOURCE_DIR}/tests/report_reference.cpp)
add_library(zov_report_reference STATIC ${ZOV_REPORT_REFERENCE_SOURCES})
target_link_libraries(zov_report_reference PUBLIC zov_report zov_test_support)
add_library(zov_report_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/report_support.cpp)
target_link_libraries(zov_report_test_support PUBLIC zov_report zov_report_reference zov_test_support GTest::gtest)
add_library(zov_loaders_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/loaders_support.cpp)
target_link_libraries(zov_loaders_test_support PUBLIC zov_test_support)
add_library(zov_mirror_model STATIC ${ZOV_MIRROR_MODEL_SOURCES})
target_link_libraries(zov_mirror_model PUBLIC zov_sync zov_test_support)

# The libraries each layer's unit tests link: the layer (and so the layers
# below it) and the fixtures.
set(ZOV_platform_TEST_LIBS zov_platform zov_base_test_support)
set(ZOV_model_TEST_LIBS zov_model zov_test_support)
set(ZOV_stores_TEST_LIBS zov_stores zov_test_support)
set(ZOV_report_TEST_LIBS zov_report zov_report_test_support)
set(ZOV_loaders_TEST_LIBS zov_loaders zov_loaders_test_support)
set(ZOV_sync_TEST_LIBS zov_sync zov_report_test_support zov_loaders_test_support zov_mirror_model)
set(ZOV_conduit_TEST_LIBS zov_conduit zov_report_test_support)
set(ZOV_handheld_TEST_LIBS zov_handheld zov_test_support)
set(ZOV_TESTED_LAYERS platform model stores report loaders sync conduit handheld)
