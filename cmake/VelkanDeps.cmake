# Third-party packages, all from Debian 12.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Protobuf 3.21 REQUIRED)
pkg_check_modules(GRPCPP REQUIRED IMPORTED_TARGET grpc++)
find_program(GRPC_CPP_PLUGIN grpc_cpp_plugin REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Concurrent Svg Charts HttpServer Test DBus
  WebEngineWidgets)
find_package(ZLIB REQUIRED)
# QR codes (writing and reading) and the camera of the share-code scan.
find_package(ZXing REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS Multimedia)
find_package(spdlog REQUIRED)
if(VELKAN_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(VELKAN_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

