// Whether this Node.js is new enough for the npm packages pinned in package-lock.json: the
// oldest Node that every package's "engines" field admits. Prints why not and exits 1 when it
// is older. Written for old versions of Node too, since those are the ones it has to name.
//   usage: node node-version.mjs
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const lock = JSON.parse(fs.readFileSync(path.join(here, 'package-lock.json'), 'utf8'));

function parse(version) {
  return version.split('.').map((part) => (/^\d+$/.test(part) ? Number(part) : 0)).concat([0, 0, 0]).slice(0, 3);
}
function compare(a, b) {
  for (let n = 0; n < 3; n++) if (a[n] !== b[n]) return a[n] - b[n];
  return 0;
}

// The lowest version a range admits: of its alternatives ("a || b") the lowest, each given by
// its first version (">=20", ">= 20.0.0", "^18.12", "8.*"); "*" admits every version.
function lowest(range) {
  let low;
  for (const alternative of range.split('||')) {
    const match = /(\d+)(?:\.(\d+))?(?:\.(\d+))?/.exec(alternative);
    const version = match ? [Number(match[1]), Number(match[2] || 0), Number(match[3] || 0)] : [0, 0, 0];
    if (!low || compare(version, low) < 0) low = version;
  }
  return low;
}

let needed = [0, 0, 0];
let neededBy = [];
for (const [key, entry] of Object.entries(lock.packages || {})) {
  const range = entry.engines && entry.engines.node;
  if (!range) continue;
  const name = key.replace(/^.*node_modules\//, '') || lock.name;
  const low = lowest(range);
  if (compare(low, needed) > 0) {
    needed = low;
    neededBy = [name];
  } else if (compare(low, needed) === 0) {
    neededBy.push(name);
  }
}

const running = parse(process.versions.node);
if (compare(running, needed) < 0) {
  console.log(`Node.js ${process.versions.node} is older than the ${needed.join('.')} that the npm packages ` +
              `of package-lock.json need (${neededBy.join(', ')})`);
  process.exit(1);
}
