// GoogleTest for the test programs (cmake/VelkanBuildSpeed.cmake).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
