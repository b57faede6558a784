// The self-update's test deployment (app/deployment_test_values.cmake): the
// key and certificate the build made for the test copies tamarel-update-page
// and tamarel-update-prompt, and the way to point those copies at a loopback
// update server that listens on whatever port is free.
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';

/**
 * The build folder's <build>/e2e-update/server.json: `certificate` and
 * `certificateKey` (the server's), `minisignKey` (signs the test packages),
 * `manifestPath` and `manifestUrlVariable` (the variable the test copies
 * read their manifest URL from).
 */
export function updateDeployment(binary = process.env.TAMAREL_BINARY ?? 'build/tamarel') {
  const build = dirname(resolve(binary));
  return JSON.parse(readFileSync(join(build, 'e2e-update', 'server.json'), 'utf8'));
}

/**
 * Starts `server` (a node:https server) on 127.0.0.1 at a port the system
 * chooses, so no other program can hold it, and resolves to its origin
 * ("https://127.0.0.1:<port>"). Rejects if it cannot listen at all.
 */
export async function listenOnLoopback(server) {
  await new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      server.off('error', fail);
      done();
    });
  });
  return `https://127.0.0.1:${server.address().port}`;
}

/** The environment that points a test copy at the server of `origin`. */
export const manifestEnvironment = (deployment, origin) => ({
  [deployment.manifestUrlVariable]: `${origin}${deployment.manifestPath}`,
});
