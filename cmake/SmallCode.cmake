# Code that ends up in the reader stub, which every document carries: small
# code, no exceptions or RTTI, each function in its own section so that the
# linker keeps only what the stub uses, and link-time optimisation across
# files.
function(kivo_small_code target)
  if(NOT KIVO_SANITIZE)
    target_compile_options(${target} PRIVATE -Oz -fno-exceptions -fno-rtti
      -ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables
      -fno-unwind-tables -fno-stack-protector -fno-plt -fno-threadsafe-statics)
    set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
endfunction()
