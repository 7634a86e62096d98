# Writes the page's index.html with the build's version: a hash of the
# module, its loader and the archives, put after the loader's name (?v=),
# from which the loader asks for every other file with it.
#   cmake -DPAGE=index.html -DOUT=dir -DFILES="a;b;c" -P version_page.cmake
set(hashes "")
foreach(file ${FILES})
  file(SHA256 ${file} hash)
  string(APPEND hashes ${hash})
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${PAGE} page)
string(REPLACE "src=\"skarnweave.js\"" "src=\"skarnweave.js?v=${version}\"" page "${page}")
file(WRITE ${OUT}/index.html "${page}")
