# The test deployment of the self-update's end-to-end tests: a minisign key
# pair (no password) that signs test packages, and a certificate for the
# loopback update server at 127.0.0.1, made once at configure time into
# <build>/e2e-update/, plus server.json, which tells the tests where they are.
# Sets TAMAREL_TEST_PUBKEY (the Base64 of the public key file's text, as the
# updater takes it), TAMAREL_TEST_MANIFEST_URL and TAMAREL_TEST_CA_FILE.
# Nothing here is used by the shipped program.
set(TAMAREL_E2E_UPDATE_PORT 38443 CACHE STRING "Port of the end-to-end tests' loopback update server")

find_program(MINISIGN_PROGRAM minisign REQUIRED)
find_program(OPENSSL_PROGRAM openssl REQUIRED)
set(test_update_dir ${CMAKE_BINARY_DIR}/e2e-update)
file(MAKE_DIRECTORY ${test_update_dir})

if(NOT EXISTS ${test_update_dir}/minisign.key)
  execute_process(
    COMMAND ${MINISIGN_PROGRAM} -G -f -W -p minisign.pub -s minisign.key
    WORKING_DIRECTORY ${test_update_dir} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
if(NOT EXISTS ${test_update_dir}/server.key)
  execute_process(
    COMMAND ${OPENSSL_PROGRAM} req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes
            -keyout server.key -out server.crt -days 3650 -subj /CN=127.0.0.1
            -addext subjectAltName=IP:127.0.0.1
    WORKING_DIRECTORY ${test_update_dir} OUTPUT_QUIET ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(
  COMMAND ${OPENSSL_PROGRAM} base64 -A -in minisign.pub
  WORKING_DIRECTORY ${test_update_dir} OUTPUT_VARIABLE TAMAREL_TEST_PUBKEY
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(TAMAREL_TEST_MANIFEST_URL "https://127.0.0.1:${TAMAREL_E2E_UPDATE_PORT}/updates/latest.json")
set(TAMAREL_TEST_CA_FILE ${test_update_dir}/server.crt)
file(WRITE ${test_update_dir}/server.json "{
  \"port\": ${TAMAREL_E2E_UPDATE_PORT},
  \"manifestUrl\": \"${TAMAREL_TEST_MANIFEST_URL}\",
  \"certificate\": \"${test_update_dir}/server.crt\",
  \"certificateKey\": \"${test_update_dir}/server.key\",
  \"minisignKey\": \"${test_update_dir}/minisign.key\"
}
")
