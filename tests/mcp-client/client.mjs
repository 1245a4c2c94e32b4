#!/usr/bin/env node
// Drives an MCP server over stdio with the official TypeScript SDK client and prints what it saw
// as one JSON document, for end-to-end tests of any server (the sample tool, `zwilbrumo mcp`).
//
//   node client.mjs [--calls JSON | --calls-file FILE] [--timeout MS] -- COMMAND [ARGS...]
//
// JSON is an array of tool calls: [{"name": "echo", "arguments": {"text": "hi"}}, ...].
// The server inherits this process's environment. Output:
//   {"protocolVersion", "serverInfo", "capabilities", "instructions", "tools",
//    "calls": [{"name", "result"} or {"name", "error": {"code", "message"}}]}
// Exit code 0 when the session ran (calls may still have failed), 1 when it could not, 2 for
// bad usage.
import { readFileSync } from "node:fs";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

function usage(message) {
  process.stderr.write(`${message}\nusage: node client.mjs [--calls JSON | --calls-file FILE] [--timeout MS] -- COMMAND [ARGS...]\n`);
  process.exit(2);
}

function parseCommandLine(argv) {
  const options = { calls: [], timeout: 60000, command: null, args: [] };
  let i = 0;
  for (; i < argv.length && argv[i] !== "--"; i++) {
    const word = argv[i];
    const value = argv[i + 1];
    if (value === undefined) usage(`missing value for ${word}`);
    if (word === "--calls") options.calls = JSON.parse(value);
    else if (word === "--calls-file") options.calls = JSON.parse(readFileSync(value, "utf8"));
    else if (word === "--timeout") options.timeout = Number(value);
    else usage(`unknown option ${word}`);
    i++;
  }
  if (argv[i] !== "--" || i + 1 >= argv.length) usage("missing -- COMMAND");
  options.command = argv[i + 1];
  options.args = argv.slice(i + 2);
  if (!Array.isArray(options.calls)) usage("calls must be a JSON array");
  return options;
}

async function main() {
  const options = parseCommandLine(process.argv.slice(2));
  const transport = new StdioClientTransport({
    command: options.command,
    args: options.args,
    env: { ...process.env },
    stderr: "inherit",
  });
  let protocolVersion = null;
  transport.setProtocolVersion = (version) => {
    protocolVersion = version;
  };
  const client = new Client({ name: "zwil-mcp-client", version: "1.0.0" });
  const requestOptions = { timeout: options.timeout };
  await client.connect(transport, requestOptions);

  const report = {
    protocolVersion,
    serverInfo: client.getServerVersion() ?? null,
    capabilities: client.getServerCapabilities() ?? null,
    instructions: client.getInstructions() ?? null,
    tools: (await client.listTools(undefined, requestOptions)).tools,
    calls: [],
  };
  for (const call of options.calls) {
    try {
      const result = await client.callTool({ name: call.name, arguments: call.arguments }, undefined, requestOptions);
      report.calls.push({ name: call.name, result });
    } catch (error) {
      report.calls.push({ name: call.name, error: { code: error.code ?? null, message: String(error.message) } });
    }
  }
  await client.close();
  process.stdout.write(JSON.stringify(report) + "\n");
}

main().catch((error) => {
  process.stderr.write(`mcp client: ${error?.stack ?? error}\n`);
  process.exit(1);
});
