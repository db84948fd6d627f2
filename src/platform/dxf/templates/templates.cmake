# The built-in drawing templates, read at run time from ":/qv/dxf/<file>".
function(qv_dxf_templates target)
  set(dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  qt_add_resources(${target} "${target}_dxf_templates" PREFIX "/qv/dxf" BASE ${dir}
                   FILES ${dir}/r2000.txt ${dir}/active_vport.txt)
endfunction()
