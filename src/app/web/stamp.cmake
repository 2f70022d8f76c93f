# Writes the service worker with a stamp of the build's files, so that a new build is a new
# worker and replaces the files the browser keeps. Run after each link with DIR (the build
# folder) and SOURCE (this folder).
set(stamp "")
foreach(name mimblet.js mimblet.wasm mimblet.data index.html manifest.webmanifest icons/icon-192.png
             icons/icon-512.png)
    file(MD5 ${DIR}/${name} sum)
    string(APPEND stamp ${sum})
endforeach()
string(MD5 MIMBLET_WEB_STAMP "${stamp}")
string(SUBSTRING ${MIMBLET_WEB_STAMP} 0 16 MIMBLET_WEB_STAMP)
configure_file(${SOURCE}/sw.js.in ${DIR}/sw.js @ONLY)
