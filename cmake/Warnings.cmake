# The warnings every target of the project is built with; errors with ATPL_WERROR.
function(atpl_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(ATPL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
