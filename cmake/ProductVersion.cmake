# res/ProductVersion.h in the build tree, from the version that the including
# project declares (CMakeLists.txt); code includes it as "res/ProductVersion.h"
# with the build tree on its include path, resource scripts as "ProductVersion.h".
configure_file(${CMAKE_CURRENT_LIST_DIR}/../res/ProductVersion.h.in ${CMAKE_BINARY_DIR}/res/ProductVersion.h @ONLY)
