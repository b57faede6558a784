# The test deployment of the self-update's end-to-end tests: a minisign key
# pair (no password) that signs test packages, and a certificate for the
# loopback update server at 127.0.0.1, made once at configure time into
# <build>/e2e-update/, plus server.json, which tells the tests where they are.
# Sets TAMAREL_TEST_PUBKEY (the Base64 of the public key file's text, as the
# updater takes it), TAMAREL_TEST_MANIFEST_URL, TAMAREL_TEST_MANIFEST_VARIABLE
# and TAMAREL_TEST_CA_FILE. Nothing here is used by the shipped program.
#
# The loopback server listens on whatever port is free when a test starts
# (a fixed port may be taken, and a server that cannot listen stalls the
# test), so the test copies read their manifest URL at run time from the
# environment variable TAMAREL_TEST_MANIFEST_VARIABLE names, which the test
# sets. The compiled-in URL is only the fallback of a copy started without
# it: port 9 (discard), where nothing answers.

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

set(TAMAREL_TEST_MANIFEST_PATH /updates/latest.json)
set(TAMAREL_TEST_MANIFEST_URL "https://127.0.0.1:9${TAMAREL_TEST_MANIFEST_PATH}")
set(TAMAREL_TEST_MANIFEST_VARIABLE TAMAREL_TEST_MANIFEST_URL)
set(TAMAREL_TEST_CA_FILE ${test_update_dir}/server.crt)
file(WRITE ${test_update_dir}/server.json "{
  \"manifestPath\": \"${TAMAREL_TEST_MANIFEST_PATH}\",
  \"manifestUrlVariable\": \"${TAMAREL_TEST_MANIFEST_VARIABLE}\",
  \"certificate\": \"${test_update_dir}/server.crt\",
  \"certificateKey\": \"${test_update_dir}/server.key\",
  \"minisignKey\": \"${test_update_dir}/minisign.key\"
}
")
