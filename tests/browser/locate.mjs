// Where the three browser engines are on this machine. A setting (an environment variable)
// names a program that lives elsewhere; without one each is looked for on PATH, or where
// Debian's package puts it. Needs no npm package, so that run.sh can ask before the tests run:
//   node locate.mjs ENGINE...   prints "ENGINE ok" or "ENGINE missing: REASON", one a line.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const engineNames = ['chromium', 'firefox', 'webkit'];

export function onPath(name) {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    const candidate = path.join(dir || '.', name);
    if (isExecutable(candidate)) return candidate;
  }
  return undefined;
}

function isExecutable(file) {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

// A program named by the setting, which must then be there, or the first of names on PATH.
function program(setting, names) {
  const named = setting && process.env[setting];
  if (named) return isExecutable(named) ? { file: named } : { missing: `${setting}=${named} is no executable file` };
  for (const name of names) {
    const file = onPath(name);
    if (file) return { file };
  }
  return { missing: `no ${names.join(' or ')} on PATH${setting ? ` (or set ${setting})` : ''}` };
}

// WebKitGTK's MiniBrowser is no command: Debian keeps it in the library's own directory,
// under the multiarch triplet (x86_64-linux-gnu), other systems under libexec.
function miniBrowser() {
  const setting = 'JAVAPAGE_MINIBROWSER';
  if (process.env[setting]) return program(setting, []);
  let triplets = [];
  try {
    triplets = fs.readdirSync('/usr/lib').filter((dir) => dir.includes('-linux-'));
  } catch {}
  const places = [...triplets.map((dir) => path.join('/usr/lib', dir, 'webkit2gtk-4.1', 'MiniBrowser')),
                  '/usr/libexec/webkit2gtk-4.1/MiniBrowser'];
  const file = places.find(isExecutable);
  return file ? { file } : { missing: `no MiniBrowser in ${places.join(', ')} (or set ${setting})` };
}

const debianPackages = {
  chromium: 'chromium',
  firefox: 'firefox-esr',
  webkit: 'webkit2gtk-driver libwebkit2gtk-4.1-0 xvfb xauth',
};

// { name, ...programs } for an engine that can run here, or { name, missing } with the reason.
export function locateEngine(name) {
  let parts;
  if (name === 'chromium') {
    parts = { executable: program('JAVAPAGE_CHROMIUM', ['chromium']) };
  } else if (name === 'firefox') {
    parts = { executable: program('JAVAPAGE_FIREFOX', ['firefox-esr', 'firefox']) };
  } else if (name === 'webkit') {
    // MiniBrowser needs an X display, which xvfb-run gives it (with an xauth cookie).
    parts = {
      driver: program('JAVAPAGE_WEBKITWEBDRIVER', ['WebKitWebDriver']),
      executable: miniBrowser(),
      xvfbRun: program(undefined, ['xvfb-run']),
      xauth: program(undefined, ['xauth']),
    };
  } else {
    return { name, missing: `no engine "${name}"; there are ${engineNames.join(', ')}` };
  }
  const missing = Object.values(parts).filter((part) => part.missing).map((part) => part.missing);
  if (missing.length > 0) {
    return { name, missing: `${missing.join('; ')}; as root, 'bash tests/browser/setup.sh' installs ` +
                            `Debian's ${debianPackages[name]}` };
  }
  return { name, ...Object.fromEntries(Object.entries(parts).map(([key, part]) => [key, part.file])) };
}

// The engines asked for in JAVAPAGE_ENGINES (names separated by commas), all three when unset.
export function askedEngines() {
  const asked = (process.env.JAVAPAGE_ENGINES ?? '').split(',').map((name) => name.trim()).filter(Boolean);
  return asked.length > 0 ? asked : engineNames;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  for (const name of process.argv.slice(2)) {
    const engine = locateEngine(name);
    console.log(engine.missing ? `${name} missing: ${engine.missing}` : `${name} ok`);
  }
}
