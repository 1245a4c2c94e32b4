// The main road of zwilbrumo over MCP, driven by the official TypeScript SDK client the way an
// AI assistant drives it: find, show, trash with groups/keep/skip, list, undo, undo_last, with
// the files on disk and the Trash checked after each step.
//
// usage: node zwilbrumo-flow.mjs ZWILBRUMO_BINARY TREE_ROOT
// The environment (HOME, XDG_DATA_HOME, ZWILBRUMO_HOME) is handed to the server unchanged.
// Exits 0 and prints "mcp flow: ok" when every check holds.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const [binary, root] = process.argv.slice(2);
const trash = path.join(process.env.XDG_DATA_HOME, "Trash");
const store = process.env.ZWILBRUMO_HOME;

const trashed = () => {
  try {
    return fs.readdirSync(path.join(trash, "files")).length;
  } catch {
    return 0;
  }
};
const exists = (p) => fs.existsSync(p);
const text = (result) => result.content.map((c) => c.text).join("");

const transport = new StdioClientTransport({ command: binary, args: ["mcp"], env: process.env, stderr: "inherit" });
const client = new Client({ name: "zwilbrumo-e2e", version: "1.0.0" });
await client.connect(transport);

assert.deepEqual(client.getServerVersion(), { name: "zwilbrumo", version: "1.0.0" });
const instructions = client.getInstructions();
assert.equal(Buffer.byteLength(instructions, "utf8"), 1186);
assert.equal(instructions.split("\n").length, 7);

const { tools } = await client.listTools();
assert.deepEqual(
  tools.slice(0, 6).map((t) => t.name),
  ["find_duplicates", "get_scan", "trash_duplicates", "list_cleanups", "undo", "undo_last"],
);
const trashTool = tools.find((t) => t.name === "trash_duplicates");
assert.equal(trashTool.title, "Move Duplicates to Trash");
assert.deepEqual(trashTool.annotations, {
  title: "Move Duplicates to Trash",
  readOnlyHint: false,
  destructiveHint: true,
  openWorldHint: false,
});
assert.deepEqual(trashTool.inputSchema.required, ["scan_id"]);

// A missing required argument is a tool error, not a protocol error.
const missing = await client.callTool({ name: "find_duplicates", arguments: {} });
assert.equal(missing.isError, true);
assert.equal(text(missing), "Missing required argument 'folders' for 'find_duplicates'.");

// Find: three groups, nothing moved.
const found = await client.callTool({ name: "find_duplicates", arguments: { folders: [root] } });
assert.equal(found.isError, false);
const scanID = found.structuredContent.scan_id;
assert.equal(found.structuredContent.groups, 3);
assert.equal(found.structuredContent.duplicate_files, 6);
assert.ok(text(found).startsWith(`Scan ${scanID}: 3 group(s), 6 extra copies (`));
assert.ok(text(found).endsWith(`trash_duplicates with scan_id ${scanID}.`));
assert.equal(trashed(), 0);

const shown = await client.callTool({ name: "get_scan", arguments: { scan_id: "latest" } });
assert.ok(text(shown).startsWith(`Scan ${scanID} (`));
assert.equal(shown.structuredContent, undefined);

// The saved scan tells which files each group holds.
const scan = JSON.parse(fs.readFileSync(path.join(store, "scans", `${scanID}.json`), "utf8"));
const [g1, g2, g3] = scan.groups;
const kept = g1.others[0].path;
const skipped = g2.others[1].path;

// Trash groups 1 and 2 (numbers as text and number), keep one other of group 1, skip one of 2.
const moved = await client.callTool({
  name: "trash_duplicates",
  arguments: { scan_id: scanID, groups: ["1", 2], keep: [kept], skip: [skipped] },
});
assert.equal(moved.isError, false, text(moved));
assert.equal(moved.structuredContent.moved, 3);
assert.equal(moved.structuredContent.skipped, 0);
const cleanupID = moved.structuredContent.cleanup_id;
assert.match(text(moved), new RegExp(`^Moved 3 file\\(s\\) to the Trash \\(.*\\)\\. Cleanup id ${cleanupID} — undo restores them\\.$`));
assert.ok(!exists(g1.keeper.path) && exists(kept) && !exists(g1.others[1].path));
assert.ok(!exists(g2.others[0].path) && exists(g2.keeper.path) && exists(skipped));
assert.ok(g3.others.every((f) => exists(f.path)));
assert.equal(trashed(), 3);

const unknownGroups = await client.callTool({ name: "trash_duplicates", arguments: { scan_id: scanID, groups: [9, 4] } });
assert.equal(unknownGroups.isError, true);
assert.equal(text(unknownGroups), `Scan ${scanID} has no group(s) [4, 9].`);

const listed = await client.callTool({ name: "list_cleanups", arguments: {} });
assert.ok(text(listed).startsWith(`- ${cleanupID}: `));
assert.ok(text(listed).includes(" · 3 file(s) · "));

const undone = await client.callTool({ name: "undo", arguments: { cleanup_id: cleanupID } });
assert.equal(text(undone), "Restored 3 file(s).");
assert.ok(exists(g1.keeper.path) && exists(g1.others[1].path) && exists(g2.others[0].path));
assert.equal(trashed(), 0);

// Everything identical by default, then undo_last ignores the id it is given.
const all = await client.callTool({ name: "trash_duplicates", arguments: { scan_id: "latest" } });
assert.equal(all.structuredContent.moved, 6, text(all));
assert.equal(trashed(), 6);
assert.ok([g1, g2, g3].every((g) => exists(g.keeper.path) && g.others.every((f) => !exists(f.path))));
const last = await client.callTool({ name: "undo_last", arguments: { cleanup_id: cleanupID } });
assert.equal(text(last), "Restored 6 file(s).");
assert.equal(trashed(), 0);
assert.ok([g1, g2, g3].every((g) => g.others.every((f) => exists(f.path))));

const nothing = await client.callTool({ name: "undo_last", arguments: {} });
assert.equal(nothing.isError, true);
assert.equal(text(nothing), "Nothing to undo.");

await client.close();
console.log("mcp flow: ok");
