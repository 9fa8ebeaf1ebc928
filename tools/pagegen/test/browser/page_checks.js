// Loads a documentation page into headless Chromium and uses it as a reader
// would: the page must open within a time limit, with every class's details
// shown or none (--opened all|none); a link into a class not yet
// opened, clicked in the member index or given in the address, must open the
// class and land on its member; with every class opened (the page's own
// "Open all classes" when it has one) every internal link must lead to an
// element, no id repeat, every class and member be in the indexes, and a
// documented parameter stand in the parameters table of its member; typing a
// member's name into the search box must leave its entry shown and others
// hidden; a screenshot of one class, opened by a click, is written.
//
//   node page_checks.js <page.html> [--load-limit <seconds>] [--opened all|none]
//        [--param <member id> <parameter>] [--search <name> <member id>]
//        [--follow <member id>] [--screenshot <class id> <picture.png>]
//
// The browser is ZQ_CHROMIUM or the chromium on PATH. Ends with 77 (skipped)
// when puppeteer-core (NODE_PATH) or the browser is missing.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");

const SKIP = 77;

function skip(message) {
  console.log("skipped: " + message);
  process.exit(SKIP);
}

let puppeteer;
try {
  puppeteer = require("puppeteer-core");
} catch (e) {
  skip("puppeteer-core is not installed (npm ci in the folder NODE_PATH names)");
}

function browserProgram() {
  if (process.env.ZQ_CHROMIUM) return process.env.ZQ_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (e) {
        // not here
      }
    }
  return null;
}

function parseArgs(argv) {
  const options = { page: argv[0], loadLimit: null, opened: null, params: [], searches: [],
                    follows: [], screenshots: [] };
  for (let i = 1; i < argv.length; i++) {
    if (argv[i] === "--load-limit") options.loadLimit = Number(argv[++i]);
    else if (argv[i] === "--opened") options.opened = argv[++i];
    else if (argv[i] === "--param") options.params.push([argv[++i], argv[++i]]);
    else if (argv[i] === "--search") options.searches.push([argv[++i], argv[++i]]);
    else if (argv[i] === "--follow") options.follows.push(argv[++i]);
    else if (argv[i] === "--screenshot") options.screenshots.push([argv[++i], argv[++i]]);
    else throw new Error("unknown argument " + argv[i]);
  }
  return options;
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  const program = browserProgram();
  if (!program) skip("no chromium on PATH and ZQ_CHROMIUM not set");
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zq-browser-"));
  const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile];
  if (typeof process.geteuid === "function" && process.geteuid() === 0) args.unshift("--no-sandbox");
  let browser;
  try {
    browser = await puppeteer.launch({ executablePath: program, headless: true, args: args });
  } catch (e) {
    fs.rmSync(profile, { recursive: true, force: true });
    skip(program + " cannot be run: " + e.message);
  }
  const errors = [];
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1200, height: 1600 });
    const url = "file://" + path.resolve(options.page);
    const started = Date.now();
    await page.goto(url, { waitUntil: "load", timeout: 60000 });
    const wall = (Date.now() - started) / 1000;
    const timing = await page.evaluate(() => {
      const t = performance.getEntriesByType("navigation")[0];
      return { load: t.loadEventEnd / 1000, interactive: t.domInteractive / 1000 };
    });
    if (options.loadLimit !== null && timing.load > options.loadLimit)
      errors.push("the page took " + timing.load.toFixed(3) + " s to load, more than " +
                  options.loadLimit + " s");

    // How the classes open: all with their details in the page, or none.
    if (options.opened !== null) {
      const state = await page.evaluate(() => {
        const bodies = Array.from(document.querySelectorAll("details.body"));
        return { all: bodies.length, open: bodies.filter((d) => d.open).length,
                 kept: document.querySelectorAll("details.body > noscript").length };
      });
      const want = options.opened === "all" ? { open: state.all, kept: 0 } : { open: 0, kept: state.all };
      if (state.all === 0 || state.open !== want.open || state.kept !== want.kept)
        errors.push("the page opens with " + state.open + " of " + state.all + " classes open and " +
                    state.kept + " details kept aside, not " + options.opened + " open");
      else console.log("the page opens with %s of its %d classes open", options.opened, state.all);
    }

    // Where a link into a class leads on a page: its element there, every
    // details element around it open, and the element within the window.
    const landing = (on, id) => on.evaluate((id) => {
      const e = document.getElementById(id);
      if (!e) return "no element";
      for (let d = e.parentElement; d; d = d.parentElement)
        if (d.tagName === "DETAILS" && !d.open) return "inside a closed details element";
      const r = e.getBoundingClientRect();
      return r.top > -2 && r.top < window.innerHeight ? "" : "out of the window (top " + r.top + ")";
    }, id);
    for (const member of options.follows) {
      // Clicked in the member index, as a reader does: the index opened first.
      const clicked = await page.evaluate((id) => {
        const link = document.querySelector("#members a[href='#" + id + "']");
        if (!link) return false;
        document.getElementById("member-index").open = true;
        return true;
      }, member);
      if (!clicked) {
        errors.push("no entry of " + member + " in the member index");
        continue;
      }
      await page.click("#members a[href='#" + member + "']");
      await page.waitForFunction((id) => window.location.hash === "#" + id, { timeout: 10000 }, member);
      const byClick = await landing(page, member);
      // Given in the address of a page just opened.
      const fresh = await browser.newPage();
      await fresh.setViewport({ width: 1200, height: 1600 });
      await fresh.goto(url + "#" + member, { waitUntil: "load", timeout: 60000 });
      const byAddress = await landing(fresh, member);
      await fresh.close();
      if (byClick) errors.push("the member index's link to " + member + " leads " + byClick);
      if (byAddress) errors.push("the address #" + member + " leads " + byAddress);
      if (!byClick && !byAddress) console.log("link to %s: its class opened, the member in view", member);
    }

    for (const [name, member] of options.searches) {
      await page.click("#search");
      await page.keyboard.type(name);
      const result = await page.evaluate((id) => {
        const shown = (li) => li.offsetParent !== null && !li.classList.contains("hidden");
        const entries = Array.from(document.querySelectorAll("#members > li, #classes > li"));
        const own = entries.filter((li) => li.querySelector("a[href='#" + id + "']"));
        return { own: own.length > 0 && own.every(shown), shown: entries.filter(shown).length,
                 all: entries.length, found: document.getElementById("found").textContent };
      }, member);
      if (!result.own) errors.push("searching " + name + " does not show the entry of " + member);
      else if (result.shown >= result.all && result.all > 1)
        errors.push("searching " + name + " hides nothing");
      else console.log("search %s: %s (%d of %d entries shown)", name, result.found, result.shown, result.all);
      await page.$eval("#search", (box) => { box.value = ""; box.dispatchEvent(new Event("input")); });
    }

    for (const [id, picture] of options.screenshots) {
      // The class opened by a click on its details, as a reader opens it.
      const summary = await page.evaluate((cls) => {
        const h = document.getElementById(cls);
        if (!h) return false;
        for (let e = h.nextElementSibling; e && e.tagName !== "H2"; e = e.nextElementSibling)
          if (e.tagName === "DETAILS") {
            e.open = false;
            e.querySelector("summary").id = "zq-picture-summary";
            return true;
          }
        return true;
      }, id);
      if (!summary) {
        errors.push("no class " + id + " to take a picture of");
        continue;
      }
      if (await page.$("#zq-picture-summary")) {
        await page.click("#zq-picture-summary");
        await page.waitForFunction(() => {
          const d = document.getElementById("zq-picture-summary").parentElement;
          return d.open && !d.querySelector(":scope > noscript");
        }, { timeout: 10000 });
        await page.$eval("#zq-picture-summary", (s) => s.removeAttribute("id"));
      }
      // From the class's heading down to the next class's (or 1,600 pixels).
      const clip = await page.evaluate((cls) => {
        const h = document.getElementById(cls);
        const top = h.getBoundingClientRect().top + window.scrollY;
        let bottom = top + 1600;
        const next = Array.from(document.querySelectorAll("h2[id]")).find(
          (e) => e.getBoundingClientRect().top + window.scrollY > top + 10);
        if (next) bottom = Math.min(bottom, next.getBoundingClientRect().top + window.scrollY - 20);
        return { x: 0, y: Math.max(0, top - 10), width: 1200, height: Math.max(100, bottom - top) };
      }, id);
      fs.mkdirSync(path.dirname(path.resolve(picture)), { recursive: true });
      await page.screenshot({ path: picture, clip: clip });
      console.log("screenshot of %s: %s", id, picture);
    }

    // Every class opened: with the page's own button when it has one.
    const opening = Date.now();
    const button = await page.$("#open-all");
    if (button) {
      await page.$eval("#open-all", (b) => b.click());
      await page.waitForFunction(() => !document.querySelector("details.body > noscript") &&
                                       Array.from(document.querySelectorAll("details.body")).every((d) => d.open),
                                 { timeout: 120000 });
    }
    const openAll = (Date.now() - opening) / 1000;
    const facts = await page.evaluate(() => {
      const ids = {};
      document.querySelectorAll("[id]").forEach((e) => { ids[e.id] = (ids[e.id] || 0) + 1; });
      const broken = [];
      let internal = 0;
      document.querySelectorAll("a[href^='#']").forEach((a) => {
        internal++;
        const target = decodeURIComponent(a.getAttribute("href").slice(1));
        if (!document.getElementById(target)) broken.push(a.getAttribute("href"));
      });
      // Every class heading outside the indexes has its entry, and every
      // member: the first anchor after its access (a later one is that of
      // its definition in the source).
      const classes = document.getElementById("classes");
      const members = document.getElementById("members");
      const index = document.getElementById("index");
      const entries = (list) => new Set(list ? Array.from(list.querySelectorAll("a[href^='#']"),
                                                         (a) => a.getAttribute("href").slice(1)) : []);
      const classEntries = entries(classes);
      const memberEntries = entries(members);
      const unindexed = [];
      document.querySelectorAll("h2[id]").forEach((h) => {
        if (!index.contains(h) && !classEntries.has(h.id)) unindexed.push("class " + h.id);
      });
      document.querySelectorAll("p.access").forEach((access) => {
        for (let e = access.nextElementSibling; e && !e.matches("p.access, h2"); e = e.nextElementSibling)
          if (e.matches("a[id]")) {
            if (!memberEntries.has(e.id)) unindexed.push("member " + e.id);
            break;
          }
      });
      return {
        repeated: Object.keys(ids).filter((k) => ids[k] > 1),
        broken: broken,
        unindexed: unindexed,
        internal: internal,
        classes: classes ? classes.children.length : 0,
        members: members ? members.children.length : 0,
        elements: document.getElementsByTagName("*").length,
      };
    });
    console.log("%s: %d classes, %d members, %d internal links; loaded in %s s (%s s wall)%s",
                path.basename(options.page), facts.classes, facts.members, facts.internal,
                timing.load.toFixed(3), wall.toFixed(3),
                button ? "; all classes opened in " + openAll.toFixed(3) + " s, " + facts.elements + " elements" : "");
    facts.repeated.slice(0, 20).forEach((id) => errors.push("id " + id + " appears more than once"));
    facts.broken.slice(0, 20).forEach((href) => errors.push("link " + href + " leads to no element"));
    facts.unindexed.slice(0, 20).forEach((what) => errors.push(what + " is not in the index"));

    for (const [member, parameter] of options.params) {
      // The parameters table that follows the member's anchor, before the next member.
      const rows = await page.evaluate((id) => {
        const anchor = document.getElementById(id);
        if (!anchor) return null;
        for (let e = anchor.nextElementSibling; e && !e.matches("p.access, h2"); e = e.nextElementSibling)
          if (e.matches("table.params"))
            return Array.from(e.querySelectorAll("tr td:first-child")).map((td) => td.textContent.trim());
        return [];
      }, member);
      if (rows === null) errors.push("no member " + member + " on the page");
      else if (!rows.includes(parameter))
        errors.push("parameter " + parameter + " of " + member + " is not in its parameters table (" +
                    JSON.stringify(rows) + ")");
      else console.log("parameter %s of %s: in its parameters table", parameter, member);
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  errors.forEach((e) => console.log(e));
  console.log(errors.length ? "failed" : "all checks hold");
  process.exit(errors.length ? 1 : 0);
}

main().catch((e) => {
  console.log("error: " + (e && e.stack ? e.stack : e));
  process.exit(1);
});
