// Where the built host executables are: $KESTRIX_BUILD_DIR/host/, default <repo>/build/host/.
import { fileURLToPath } from 'node:url';
import path from 'node:path';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const buildDir = process.env.KESTRIX_BUILD_DIR
  ? path.resolve(process.env.KESTRIX_BUILD_DIR)
  : path.join(repoRoot, 'build');
export const hostBinary = path.join(buildDir, 'host', 'kestrix');
export const automationBinary = path.join(buildDir, 'host', 'kestrix-automation');
