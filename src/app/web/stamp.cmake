# Writes the service worker with a stamp of the build's files, so that a new build is a new
# worker and replaces the files the browser keeps. Run after each link with DIR (the build
# folder) and SOURCE (this folder).
#
# It also writes art/list.json, the denser art the page fetches in the background: this
# stamp, and for each density the files of its set with their sizes. A set the page kept
# from another build, or one it kept only part of, is not used.
set(stamp "")
foreach(name mimblet.js mimblet.wasm mimblet.data index.html manifest.webmanifest icons/icon-192.png
             icons/icon-512.png)
    file(MD5 ${DIR}/${name} sum)
    string(APPEND stamp ${sum})
endforeach()
file(GLOB_RECURSE art RELATIVE ${DIR}/art ${DIR}/art/*.png)
list(SORT art)
foreach(name ${art})
    file(MD5 ${DIR}/art/${name} sum)
    string(APPEND stamp ${name} ${sum})
endforeach()
string(MD5 MIMBLET_WEB_STAMP "${stamp}")
string(SUBSTRING ${MIMBLET_WEB_STAMP} 0 16 MIMBLET_WEB_STAMP)

set(sets "")
foreach(density 2 3)
    set(files "")
    foreach(name ${art})
        if(name MATCHES "@${density}x\\.png$")
            file(SIZE ${DIR}/art/${name} size)
            if(files)
                string(APPEND files ",")
            endif()
            string(APPEND files "\n    [\"${name}\", ${size}]")
        endif()
    endforeach()
    if(files)
        if(sets)
            string(APPEND sets ",")
        endif()
        string(APPEND sets "\n  \"${density}\": [${files}\n  ]")
    endif()
endforeach()
file(WRITE ${DIR}/art/list.json.new "{\"stamp\": \"${MIMBLET_WEB_STAMP}\", \"sets\": {${sets}\n}}\n")
file(COPY_FILE ${DIR}/art/list.json.new ${DIR}/art/list.json ONLY_IF_DIFFERENT)
file(REMOVE ${DIR}/art/list.json.new)
configure_file(${SOURCE}/sw.js.in ${DIR}/sw.js @ONLY)
