# Writes the service worker (sw.js) from its template: the list of the
# page's files, and a version drawn from their contents, so that each build
# of the page has its own cache.
#   cmake -DTEMPLATE=sw.js.in -DOUT=sw.js -DDIR=build-web -DFILES=a,b -P service_worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(all "")
set(list "'./'")
foreach(f IN LISTS FILES)
  file(SHA256 ${DIR}/${f} h)
  string(APPEND all "${f}:${h};")
  string(APPEND list ", '${f}'")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 VERSION)
set(FILES ${list})
configure_file(${TEMPLATE} ${OUT} @ONLY)
