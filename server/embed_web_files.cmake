# Writes OUTPUT, a C++ source that carries each file of FILES (entries
# "PATH|TYPE|FILE"; text is served as UTF-8) in read-only data, and
# EmbeddedWebFiles() listing them.
set(asm "")
set(table "")
set(index 0)
foreach(entry IN LISTS FILES)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  list(GET parts 1 type)
  list(GET parts 2 file)
  if(type MATCHES "^text/")
    string(APPEND type "; charset=utf-8")
  endif()
  string(APPEND asm "    \".balign 16\\n\"\n    \"skw_web_${index}_begin:\\n\"\n"
                    "    \".incbin \\\"${file}\\\"\\n\"\n    \"skw_web_${index}_end:\\n\"\n")
  string(APPEND table "extern \"C\" const char skw_web_${index}_begin[], skw_web_${index}_end[];\n")
  string(APPEND rows "      {\"${path}\", \"${type}\", {skw_web_${index}_begin, static_cast<std::size_t>(skw_web_${index}_end - skw_web_${index}_begin)}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new" "// Made by the build (server/embed_web_files.cmake); not edited by hand.
#include <cstddef>
#include <span>

#include \"server/web_files.h\"

asm(\".pushsection .rodata\\n\"
${asm}    \".popsection\\n\");

${table}
namespace skw::serve {

std::span<const WebFile> EmbeddedWebFiles() {
  static const WebFile files[] = {
${rows}  };
  return files;
}

}  // namespace skw::serve
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
