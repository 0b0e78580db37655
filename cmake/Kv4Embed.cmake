# kv4_embed_file(symbol file description out_var): writes an assembly source that puts the
# file's bytes into read-only data under symbol, with their count as the u32 symbol_size,
# and names that source in out_var.
function(kv4_embed_file symbol file description out_var)
  set(asm ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.S)
  file(CONFIGURE OUTPUT ${asm} CONTENT [[
/* @description@ */
    .section .rodata.@symbol@, "a"
    .balign 16
    .globl @symbol@
    .type @symbol@, @object
@symbol@:
    .incbin "@file@"
.L@symbol@_end:
    .size @symbol@, .L@symbol@_end - @symbol@
    .balign 4
    .globl @symbol@_size
    .type @symbol@_size, @object
@symbol@_size:
    .long .L@symbol@_end - @symbol@
    .size @symbol@_size, 4
    .section .note.GNU-stack, "", @progbits
]] @ONLY)
  set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${file})
  set(${out_var} ${asm} PARENT_SCOPE)
endfunction()
