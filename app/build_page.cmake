# Builds the page into OUT_DIR (run with cmake -P).
#   UI_DIR   the page's source folder (ui/)
#   OUT_DIR  where the built files go (inside the build folder, so several
#            build folders never write over each other's output)
# When ui/ has no page yet (no index.html), a minimal page is written instead
# so the embedding chain still runs end to end.
file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")

if(EXISTS "${UI_DIR}/package.json" AND EXISTS "${UI_DIR}/index.html")
  if(NOT EXISTS "${UI_DIR}/node_modules")
    message(FATAL_ERROR "ui/node_modules is missing: run scripts/install-deps.sh (or npm ci in ui/)")
  endif()
  execute_process(
    COMMAND npm run build --silent -- --outDir "${OUT_DIR}" --emptyOutDir
    WORKING_DIRECTORY "${UI_DIR}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the page build (npm run build in ui/) failed")
  endif()
else()
  file(WRITE "${OUT_DIR}/index.html" [=[<!doctype html>
<html lang="fr">
  <head>
    <meta charset="UTF-8" />
    <link rel="icon" type="image/svg+xml" href="/vite.svg" />
    <meta name="viewport" content="width=device-width, initial-scale=1.0" />
    <title>Tamarel</title>
    <script type="module" crossorigin src="/assets/index.js"></script>
    <link rel="stylesheet" crossorigin href="/assets/index.css">
  </head>
  <body>
    <div id="app"></div>
  </body>
</html>
]=])
  file(WRITE "${OUT_DIR}/assets/index.js" [=[document.getElementById("app").textContent = "Tamarel";
]=])
  file(WRITE "${OUT_DIR}/assets/index.css" [=[body { margin: 0; font-family: sans-serif; }
#app { padding: 2rem; font-size: 2rem; color: #0f766e; }
]=])
endif()
