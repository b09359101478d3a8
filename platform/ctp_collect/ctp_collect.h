#pragma once
// Terminal information collection on Linux, standing in for the broker vendor's collection library
// (libbrevik_collect.so). It has the vendor's entry point and record contract: the caller passes a
// buffer of at least 270 bytes and a length; the function writes at most 270 bytes from the buffer's
// start, sets the length to the number written and returns an int code. A vendor build for Linux
// dropped in under the same file name replaces it with no change to its callers.
//
// Record (this stand-in's own layout; the vendor's is not published and callers treat the bytes as
// opaque): printable ASCII, no terminating NUL, ten fields separated by "@", each cut to at most the
// width below, so the record is at most 269 bytes.
//
//   field          width  source                                                   code bit
//   version tag        4  "VSI1", marking this stand-in
//   OS                36  ID and VERSION_ID of os-release, uname system and release  0x001
//   host name         32  gethostname                                                0x002
//   IPv4              15  address of the default-route interface                     0x004
//   MAC               17  /sys/class/net/<default-route interface>/address           0x008
//   disk serial       32  serial of the disk holding "/" (/sys/block, by-id links)   0x010
//   CPU               36  cpuid vendor, signature and features; else /proc/cpuinfo   0x020
//   board             32  /sys/class/dmi/id board_vendor, board_name, board_version  0x040
//   board serial      24  /sys/class/dmi/id/board_serial (readable by root only)     0x080
//   BIOS              32  /sys/class/dmi/id bios_vendor, bios_version, bios_date     0x100
//
// The code is 0 when every item was read, else the OR of the bits of the items that could not be
// read (their fields are empty); -1 when the buffer is null. Inside a value, "@", control characters
// and bytes outside printable ASCII are replaced by "_", and surrounding blanks are dropped. Nothing
// needs root: items a normal user cannot read are reported missing.

// C++ linkage on purpose: callers look the entry up by its C++ name, _Z17CTP_GetSystemInfoPcRi.
__attribute__((visibility("default"))) int CTP_GetSystemInfo(char* buffer, int& length);
