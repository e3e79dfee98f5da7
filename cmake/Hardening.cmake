# Debian's hardening for the code of kivo and kivopop, the flags that
# dpkg-buildflags gives with hardening=+all: stack protector, fortified
# C library calls (where the code is optimised), format checks, PIE, and
# relocations read-only and bound at start. The reader stub keeps its own
# flags (SmallCode.cmake): it links its own copies of the console and the
# reader.
set(KIVO_HARDENING_COMPILE_OPTIONS -fstack-protector-strong -fPIE -Wformat -Werror=format-security
  $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
set(KIVO_HARDENING_LINK_OPTIONS -pie -Wl,-z,relro -Wl,-z,now)

# The code of a library or program that goes into kivo or kivopop.
function(kivo_hardened target)
  target_compile_options(${target} PRIVATE ${KIVO_HARDENING_COMPILE_OPTIONS})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE ${KIVO_HARDENING_LINK_OPTIONS})
  endif()
endfunction()
