// Renders a Markdown document with markdown-it, as a Markdown reader would
// show it, and checks what the reader meets: no list item, table row or link
// left as plain text, and lists nested as deep as the document nests them.
//
//   node markdown_render.js <document.md> <least list depth>
//
// Ends with 77 (skipped) when markdown-it (NODE_PATH) is missing.
"use strict";
const fs = require("fs");

let markdownIt;
try {
  markdownIt = require("markdown-it");
} catch (e) {
  console.log("skipped: markdown-it is not installed (npm ci in the folder NODE_PATH names)");
  process.exit(77);
}

const [file, least] = process.argv.slice(2);
const tokens = markdownIt({ html: true }).parse(fs.readFileSync(file, "utf8"), {});
const errors = [];
let depth = 0;
let deepest = 0;
let inParagraph = false;
let lists = 0;
for (const t of tokens) {
  if (t.type === "bullet_list_open" || t.type === "ordered_list_open") {
    lists++;
    deepest = Math.max(deepest, ++depth);
  } else if (t.type === "bullet_list_close" || t.type === "ordered_list_close") {
    depth--;
  } else if (t.type === "paragraph_open") {
    inParagraph = true;
  } else if (t.type === "paragraph_close") {
    inParagraph = false;
  } else if (t.type === "inline") {
    // Text that Markdown should have made a list, a table row or a link:
    // the text as rendered, line by line (a link's text stands as one mark).
    let shown = "";
    for (const c of t.children || [])
      shown += c.type === "text" ? c.content : c.type === "softbreak" || c.type === "hardbreak" ? "\n"
             : c.type === "link_open" ? "@" : "";
    for (const line of shown.split("\n"))
      if ((inParagraph && /^(- |\* |\d+\. |\|)/.test(line)) || /\]\(#/.test(line))
        errors.push("line " + (t.map ? t.map[0] + 1 : "?") + " is left as text: " + line.slice(0, 80));
  }
}
if (deepest < Number(least))
  errors.push("lists nest " + deepest + " deep, the document nests them " + least + " deep");
errors.slice(0, 20).forEach((e) => console.log(e));
console.log("%d lists, %d deep%s", lists, deepest, errors.length ? ": failed" : ": every list, table and link rendered");
process.exit(errors.length ? 1 : 0);
