# Code that ends up in the reader stub, which every document carries: small
# code, no exceptions or RTTI, each function in its own section so that the
# linker keeps only what the stub uses, and link-time optimisation across
# files.

# What all stub code is compiled with (the reader, its small C library, the
# unpacker): smallest code, no exceptions, RTTI, unwind tables or stack
# protector; not position-independent, since both are linked at a fixed
# address (an address is then a 32-bit immediate, shorter than an address
# computed from the instruction pointer); inlining left to the whole-program
# pass alone (neither early nor partial), which inlines only where that
# makes the program smaller; loop invariants hoisted only by the tree
# pass (the later pass lengthens code for a few registers); branches left
# as branches (conditional moves take more bytes); no code hoisting and no
# tail merging of the tree passes (both add moves and jumps here, the
# program was measured larger with them), nor shrink-wrapping (which
# trades bytes for speed); static destructors registered through plain
# atexit (no object and handle to pass at each registration); data aligned
# as the ABI asks and no more (arrays of 32 bytes and more would otherwise
# start at 32-byte boundaries, with zeros between them).
set(KIVO_STUB_CODE_OPTIONS -Oz -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
  -fno-unwind-tables -fno-stack-protector -fno-pie -fno-early-inlining -fno-partial-inlining
  -fno-move-loop-invariants -fno-if-conversion -fno-code-hoisting -fno-tree-tail-merge
  -fno-shrink-wrap -fno-use-cxa-atexit -malign-data=abi)
# How the stub's two static programs (the reader, the unpacker) are linked:
# on no library but their own, no build id, segments packed at 64-byte
# alignment instead of pages.
set(KIVO_STUB_LINK_OPTIONS -static -nostdlib -no-pie -Wl,-z,noseparate-code -Wl,-z,common-page-size=64
  -Wl,-z,noexecstack -Wl,--gc-sections -Wl,--build-id=none -Wl,-z,norelro)

# The reader's code goes into the stub compressed: its instructions are left
# in the order the compiler made them, not scheduled for the pipeline after
# register allocation (as many bytes, but scheduling interleaves what would
# otherwise repeat, and the compressed reader was about 300 bytes larger).
# Calls in tail position left as jumps and values live across calls saved
# around them as the compiler chooses: without either the compressed reader
# was 69 bytes smaller, but a search through a large text took about 15 %
# longer.
function(kivo_small_code target)
  if(NOT KIVO_SANITIZE)
    target_compile_options(${target} PRIVATE ${KIVO_STUB_CODE_OPTIONS}
      -ffunction-sections -fdata-sections -fno-plt -fno-threadsafe-statics -fno-schedule-insns2)
    set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
endfunction()
