// What the browser test files share: where they write, the javapage run, the three browser
// engines behind one small interface, and the web server that hands them the pages.
// Everything they write goes under the build tree.
//
// Each engine is driven the way it is best driven from Node without a download of its own:
//   chromium  Debian's chromium through playwright-core (the Chrome DevTools Protocol);
//   firefox   Debian's firefox-esr through puppeteer-core over WebDriver BiDi;
//   webkit    WebKitGTK's MiniBrowser through its WebKitWebDriver and selenium-webdriver,
//             inside xvfb-run, since MiniBrowser needs an X display.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';
import webdriver from 'selenium-webdriver';
import seleniumHttp from 'selenium-webdriver/http/index.js';
import { engineNames, locateEngine } from './locate.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '..', '..');

// JAVAPAGE_BROWSER_OUT, as CTest sets it, or build/browser-out when the tests run by hand.
export const outDir = process.env.JAVAPAGE_BROWSER_OUT || path.join(repo, 'build', 'browser-out');

const viewport = { width: 800, height: 600 };

// How long WebKitWebDriver may take to start and to give a session. It waits without end for
// a MiniBrowser that cannot open its window, so without a bound a fault there would hang the
// test instead of failing it. (Playwright and Puppeteer bound their launches themselves.)
const startLimitMs = 60_000;

function withinTime(promise, ms, what) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer within ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// The page as a file:// URL, or from the page server.
export const ways = ['file', 'server'];

// Opens pages in one engine: launchEngine(name) gives { name, version, open(url), close() },
// and open gives { evaluate(fn, arg), click(selector), type(selector, text),
// screenshot(file, clip), close() }. evaluate runs fn in the page with one argument that JSON
// can carry, and returns what fn returns. click and type act as the reader does, through the
// engine's own input, on the first element the CSS selector finds; what a click starts (a
// page loaded, a scroll to an anchor) may still be under way when they return.
export async function launchEngine(name) {
  const found = locateEngine(name);
  if (found.missing) throw new Error(`${name}: ${found.missing}`);
  fs.mkdirSync(outDir, { recursive: true });
  const profile = fs.mkdtempSync(path.join(outDir, `${name}-profile-`));
  try {
    const engine = await launchers[name](found, profile);
    return {
      ...engine,
      name,
      async close() {
        await engine.close();
        fs.rmSync(profile, { recursive: true, force: true });
      },
    };
  } catch (error) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw error;
  }
}

// The browsers' environment: a home of their own in the profile directory, so that what they
// keep there (crash reports, caches, settings) stays under the output directory too.
function browserEnvironment(profile) {
  const home = path.join(profile, 'home');
  const dirs = { HOME: home, XDG_CONFIG_HOME: path.join(home, '.config'), XDG_CACHE_HOME: path.join(home, '.cache'),
                 XDG_DATA_HOME: path.join(home, '.local', 'share') };
  for (const dir of Object.values(dirs)) fs.mkdirSync(dir, { recursive: true });
  return { ...process.env, ...dirs };
}

const launchers = {
  // Playwright passes --no-sandbox itself, for every user; the other flags keep Chromium
  // from reaching out to the network at start and in the background.
  async chromium({ executable }, profile) {
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: executable,
      headless: true,
      args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
             '--disable-background-networking', '--disable-component-update', '--disable-sync'],
      viewport,
      env: browserEnvironment(profile),
    });
    return {
      // A persistent context has no Browser object to ask.
      version: spawnSync(executable, ['--version'], { encoding: 'utf8' }).stdout?.trim() ?? '',
      async open(url) {
        const page = await context.newPage();
        await page.goto(url);
        return {
          evaluate: (fn, arg) => page.evaluate(fn, arg),
          click: (selector) => page.click(selector),
          type: (selector, text) => page.type(selector, text),
          screenshot: (file, clip) => page.screenshot({ path: file, ...(clip ? { clip } : { fullPage: true }) }),
          close: () => page.close(),
        };
      },
      close: () => context.close(),
    };
  },

  async firefox({ executable }, profile) {
    const browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: executable,
      headless: true,
      userDataDir: profile,
      defaultViewport: viewport,
      extraPrefsFirefox: firefoxQuietPrefs,
      // A release build takes services.settings.server from the preferences only with this set.
      env: { ...browserEnvironment(profile), MOZ_REMOTE_SETTINGS_DEVTOOLS: '1' },
    });
    return {
      version: await browser.version(),
      async open(url) {
        const page = await browser.newPage();
        await page.goto(url, { waitUntil: 'load' });
        return {
          evaluate: (fn, arg) => page.evaluate(fn, arg),
          click: (selector) => page.click(selector),
          type: (selector, text) => page.type(selector, text),
          screenshot: (file, clip) => page.screenshot({ path: file, ...(clip ? { clip } : { fullPage: true }) }),
          close: () => page.close(),
        };
      },
      close: () => browser.close(),
    };
  },

  // WebKitWebDriver starts MiniBrowser in automation mode for each session. Both run inside
  // xvfb-run, in a process group of their own, so that closing ends the X server too.
  async webkit({ driver: driverProgram, executable, xvfbRun }, profile) {
    const service = await startWebKitWebDriver(driverProgram, xvfbRun, profile);
    try {
      const executor = new seleniumHttp.Executor(new seleniumHttp.HttpClient(service.url));
      const capabilities = new webdriver.Capabilities({
        'webkitgtk:browserOptions': { binary: executable, args: ['--automation'] },
      });
      const driver = webdriver.WebDriver.createSession(executor, capabilities);
      await withinTime(driver.getSession(), startLimitMs,
                       `WebKitWebDriver creating a session with ${executable} (has it an X display?)`);
      await driver.manage().setTimeouts({ pageLoad: 120_000, script: 120_000 });
      await driver.manage().window().setRect(viewport).catch(() => {});
      const caps = await driver.getCapabilities();
      return {
        version: `${caps.get('browserName') ?? 'MiniBrowser'}/${caps.get('browserVersion') ?? ''}`,
        // One window, which each page replaces: the tests open their pages one at a time.
        async open(url) {
          await driver.get(url);
          return {
            evaluate: (fn, arg) => driver.executeScript(fn, arg),
            click: async (selector) => (await driver.findElement(webdriver.By.css(selector))).click(),
            type: async (selector, text) => (await driver.findElement(webdriver.By.css(selector))).sendKeys(text),
            async screenshot(file) {
              fs.writeFileSync(file, Buffer.from(await driver.takeScreenshot(), 'base64'));
            },
            close: async () => {},
          };
        },
        async close() {
          await withinTime(driver.quit(), 30_000, 'WebKitWebDriver ending its session').catch(() => {});
          await service.stop();
        },
      };
    } catch (error) {
      await service.stop();
      throw error;
    }
  },
};

// Firefox's preferences that keep it from reaching out to the network on its own: updates,
// add-on and blocklist checks, telemetry, captive portal and connectivity probes, Safe
// Browsing lists, remote settings, region lookup, DNS over HTTPS and prefetching. The
// machines that run these tests may have no network but the loopback.
const firefoxQuietPrefs = {
  'app.normandy.enabled': false,
  'app.shield.optoutstudies.enabled': false,
  'app.update.auto': false,
  'app.update.enabled': false,
  'browser.discovery.enabled': false,
  'browser.newtabpage.activity-stream.feeds.section.topstories': false,
  'browser.newtabpage.activity-stream.feeds.snippets': false,
  'browser.newtabpage.activity-stream.telemetry': false,
  'browser.ping-centre.telemetry': false,
  'browser.region.network.url': '',
  'browser.region.update.enabled': false,
  'browser.safebrowsing.blockedURIs.enabled': false,
  'browser.safebrowsing.downloads.enabled': false,
  'browser.safebrowsing.downloads.remote.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'browser.safebrowsing.provider.google.updateURL': '',
  'browser.safebrowsing.provider.google4.updateURL': '',
  'browser.safebrowsing.provider.mozilla.updateURL': '',
  'browser.search.geoip.url': '',
  'browser.search.update': false,
  'browser.topsites.contile.enabled': false,
  'datareporting.healthreport.uploadEnabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'extensions.blocklist.enabled': false,
  'extensions.getAddons.cache.enabled': false,
  'extensions.systemAddon.update.enabled': false,
  'extensions.update.enabled': false,
  'geo.provider.network.url': '',
  'identity.fxaccounts.enabled': false,
  'media.gmp-gmpopenh264.enabled': false,
  'media.gmp-manager.updateEnabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true,
  'network.http.speculative-parallel-limit': 0,
  'network.predictor.enabled': false,
  'network.prefetch-next': false,
  'network.trr.mode': 5,
  'security.OCSP.enabled': 0,
  'security.remote_settings.crlite_filters.enabled': false,
  // Firefox's default, set all the same: a file's page is an origin of its own, as users have it.
  'security.fileuri.strict_origin_policy': true,
  'services.settings.server': 'http://127.0.0.1:9/',
  'toolkit.telemetry.enabled': false,
  'toolkit.telemetry.server': '',
  'toolkit.telemetry.unified': false,
};

// A port on the loopback that is free now.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// The X server's number is one no lock file claims; xvfb-run's own choice (-a) is not safe
// when two runs start at once, so a number another run took first is followed by the next.
async function startWebKitWebDriver(driverProgram, xvfbRun, profile) {
  let display = 100 + (process.pid % 400);
  for (let attempt = 0; attempt < 5; attempt++, display++) {
    while (fs.existsSync(`/tmp/.X${display}-lock`)) display++;
    const port = await freePort();
    const log = path.join(profile, `xvfb-${display}.log`);
    const child = spawn(xvfbRun, ['--server-num', String(display), '--auth-file', path.join(profile, 'Xauthority'),
                                  '--error-file', log, '--server-args', `-screen 0 1280x1024x24`,
                                  driverProgram, `--port=${port}`, '--host=127.0.0.1'],
                        { detached: true, stdio: ['ignore', 'ignore', 'pipe'], env: browserEnvironment(profile) });
    let stderr = '';
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve(code ?? signal)));
    const stop = async () => {
      if (child.exitCode !== null || child.signalCode !== null) return;
      try {
        process.kill(-child.pid, 'SIGTERM');
      } catch {}
      await withinTime(exited, 10_000, 'xvfb-run ending').catch(() => {
        try {
          process.kill(-child.pid, 'SIGKILL');
        } catch {}
      });
    };
    const url = `http://127.0.0.1:${port}`;
    const ready = await Promise.race([listening(url), exited.then(() => false)]);
    if (ready) return { url, stop };
    await stop();
    const why = `${stderr}${fs.existsSync(log) ? fs.readFileSync(log, 'utf8') : ''}`.trim();
    if (attempt === 4) throw new Error(`xvfb-run ${driverProgram} did not start: ${why}`);
  }
}

// Whether the WebDriver service answers at url within the start limit.
async function listening(url) {
  const until = Date.now() + startLimitMs;
  while (Date.now() < until) {
    const ok = await new Promise((resolve) => {
      http.get(`${url}/status`, (response) => {
        response.resume();
        resolve(response.statusCode === 200);
      }).on('error', () => resolve(false));
    });
    if (ok) return true;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`WebKitWebDriver at ${url}: no answer within ${startLimitMs / 1000} s`);
}

// A web server on the loopback for the pages under root. Every answer says
// "Content-Type: text/html" and names no character set, as a plain web server does for a
// .html file, so the browser guesses the page's encoding as it does for a file.
export async function startPageServer(root) {
  const server = http.createServer((request, response) => {
    let file;
    try {
      file = path.resolve(root, `.${decodeURIComponent(new URL(request.url, 'http://host').pathname)}`);
    } catch {}  // a malformed address is no page
    if (request.method !== 'GET' || !file?.startsWith(root + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    const body = fs.readFileSync(file);
    response.writeHead(200, { 'Content-Type': 'text/html', 'Content-Length': body.length, 'Cache-Control': 'no-store' });
    response.end(body);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const base = `http://127.0.0.1:${server.address().port}`;
  return {
    url: (file) => `${base}/${path.relative(root, file).split(path.sep).map(encodeURIComponent).join('/')}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// The address of a page file in one of the ways.
export function pageUrl(way, file, server) {
  return way === 'file' ? pathToFileURL(file).href : server.url(file);
}

// Runs the javapage executable in a fresh directory under the output directory that holds
// only the source and keyWords.txt, as its users run it, with Enter ready for the closing
// pause. Returns the bytes of the page; throws with the program's error output if it fails.
export function convert(program, { sourceName, sourceBytes, keywordFile, pageName }) {
  fs.mkdirSync(outDir, { recursive: true });
  const dir = fs.mkdtempSync(path.join(outDir, 'run-'));
  try {
    fs.writeFileSync(path.join(dir, sourceName), sourceBytes);
    fs.copyFileSync(keywordFile, path.join(dir, 'keyWords.txt'));
    const run = spawnSync(program, [sourceName, pageName],
                          { cwd: dir, input: '\n', stdio: ['pipe', 'pipe', 'pipe'], encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`javapage ${sourceName} failed (${run.status ?? run.signal}): ${run.stderr}`);
    return fs.readFileSync(path.join(dir, pageName));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The table of what each engine showed, one row a page and a column for each engine and way:
// the document's character set, whether the text equals what the source says, and how many
// lines differ. Printed, and written to out/NAME.md and out/NAME.json for collecting.
export function writeTable(name, title, rows) {
  if (rows.length === 0) return;
  const order = (row) => engineNames.indexOf(row.engine) * ways.length + ways.indexOf(row.way);
  const columns = [...new Set([...rows].sort((a, b) => order(a) - order(b)).map((row) => `${row.engine} ${row.way}`))];
  const pages = [...new Set(rows.map((row) => row.page))];
  const cell = (row) => (row ? `${row.characterSet} ${row.equal ? 'equal' : 'DIFFERS'} ${row.differing}` : '-');
  const lines = [
    `${title}: document.characterSet, the text equal or not, lines that differ`,
    '',
    `| page | ${columns.join(' | ')} |`,
    `|---|${columns.map(() => '---').join('|')}|`,
    ...pages.map((page) => `| ${page} | ${columns.map((column) =>
      cell(rows.find((row) => row.page === page && `${row.engine} ${row.way}` === column))).join(' | ')} |`),
  ];
  const text = lines.join('\n');
  console.log(text);
  fs.mkdirSync(outDir, { recursive: true });
  fs.writeFileSync(path.join(outDir, `${name}.md`), `${text}\n`);
  fs.writeFileSync(path.join(outDir, `${name}.json`), JSON.stringify(rows, null, 1));
}
