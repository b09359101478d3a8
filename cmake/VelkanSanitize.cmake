# VELKAN_SANITIZE=address,undefined (what scripts/test-sanitized sets) compiles and links every
# target, the libraries the app loads at run time included, with those sanitizers. The line tables
# of the optimised build are enough for their stack traces; frame pointers keep the traces whole.
# Qt's own assertions in its headers stay in, as in a debug build: they see misuse the sanitizers
# cannot, such as a continuation whose context object is gone or an index past a list's end that
# still falls within its allocation.
# Valgrind cannot run sanitized programs: the tests that run under it otherwise run directly, and
# the sanitizers check them instead.
set(VELKAN_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined (empty: none)")
if(VELKAN_SANITIZE)
  add_compile_options(-fsanitize=${VELKAN_SANITIZE} -fno-omit-frame-pointer)
  add_compile_definitions(QT_FORCE_ASSERTS)
  add_link_options(-fsanitize=${VELKAN_SANITIZE})
endif()

# A test that loads a page into the web engine: when a page goes, the engine deletes an 88-byte
# object of its own as a 24-byte type (made and freed wholly inside libQt6WebEngineCore, as the
# report's stacks show), which AddressSanitizer's new/delete size check stops at the first window
# closed. That check is off for these tests only; the leak it causes
# is named in scripts/sanitizers/lsan.supp.
function(velkan_web_engine_test test)
  if(VELKAN_SANITIZE)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
      "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
  endif()
endfunction()
