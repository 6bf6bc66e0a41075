// pelmora-calc beside the JavaScript packages a script writer would pick for the same
// answers, on the same inputs in one run:
//   a schedule: one JSON Lines request against formulajs PMT and a hand-written
//     amortization loop that builds the same rows as JSON;
//   dated flows (100 to 100,000): the op "apr" (both APRs) against formulajs XIRR,
//     xirr and @webcarrot/xirr.
// Pelmora runs as one `pelmora-calc --json` process: each request is written to it and
// its answer line read back, so a run costs what a script sees (the pipe included). The
// peers run in this process. Each time is the median of runs that together take about
// half a second (at least 3), cases interleaved. Answers are compared where a peer
// succeeds: the regular payment to the cent, the rate to 0.1 percentage point (the EU
// APR counts whole years and the days of each year, XIRR days over 365), the peers with
// each other to 10^-6. Usage: node peers.mjs PELMORA-CALC
import { spawn } from "node:child_process";
import * as formulajs from "@formulajs/formulajs";
import xirrPackage from "xirr";
import { xirr as webcarrotXirr } from "@webcarrot/xirr";

const calc = process.argv[2];

// ---- pelmora-calc as a JSON Lines server ----------------------------------------------

const child = spawn(calc, ["--json"], { stdio: ["pipe", "pipe", "inherit"] });
let pending = null;
let chunks = [];
child.stdout.setEncoding("utf8");
child.stdout.on("data", (chunk) => {
  // An answer of megabytes comes in many chunks: only the new one is searched.
  const end = chunk.indexOf("\n");
  if (end < 0) {
    chunks.push(chunk);
    return;
  }
  const line = chunks.join("") + chunk.slice(0, end);
  chunks = end + 1 < chunk.length ? [chunk.slice(end + 1)] : [];
  const resolve = pending;
  pending = null;
  resolve(line);
});

function ask(requestLine) {
  return new Promise((resolve) => {
    pending = resolve;
    child.stdin.write(requestLine + "\n");
  });
}

// ---- timing -----------------------------------------------------------------------------

async function median(work) {
  const times = [];
  const started = performance.now();
  while (times.length < 3 || (performance.now() - started < 500 && times.length < 200)) {
    const start = performance.now();
    await work();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)] / 1000; // seconds
}

// ---- the schedule -----------------------------------------------------------------------

// The rows as Pelmora's JSON has them, in whole cents, from formulajs's payment rounded
// to the cent: a script writer's loop.
function peerSchedule(loan, annualRate, perYear, payments, loanDate) {
  const rate = annualRate / 100 / perYear;
  const payment = Math.round(formulajs.PMT(rate, payments, -loan) * 100);
  let balance = Math.round(loan * 100);
  let interestSoFar = 0;
  const rows = [];
  const start = new Date(loanDate + "T00:00:00Z");
  for (let n = 1; n <= payments && balance > 0; n++) {
    const interest = Math.round(balance * rate);
    const paid = n === payments || payment >= balance + interest ? balance + interest : payment;
    const principal = paid - interest;
    balance -= principal;
    interestSoFar += interest;
    const date = new Date(start);
    if (perYear === 12) date.setUTCMonth(start.getUTCMonth() + n);
    else date.setUTCDate(start.getUTCDate() + n);
    rows.push({
      number: n,
      date: date.toISOString().slice(0, 10),
      payment: (paid / 100).toFixed(2),
      interest: (interest / 100).toFixed(2),
      principal: (principal / 100).toFixed(2),
      extra: "0.00",
      balance: (balance / 100).toFixed(2),
      interest_so_far: (interestSoFar / 100).toFixed(2),
    });
  }
  return { regular_payment: (payment / 100).toFixed(2), text: JSON.stringify({ rows }) };
}

// ---- dated flows ------------------------------------------------------------------------

// `count` flows over about 30 years: one drawdown, then repayments of varied cents
// (several a day when there are many), a fixed seed.
function flowsOf(count) {
  let seed = 12345 + count;
  const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  const start = Date.UTC(2000, 0, 3);
  const loan = count * 100;
  const flows = [{ date: new Date(start), amount: loan }];
  for (let i = 1; i < count; i++) {
    const day = 1 + Math.floor(((i - 1) * 10950) / Math.max(count - 1, 1));
    const amount = -Math.round((loan * 1.6 * (0.5 + random())) / (count - 1) * 100) / 100;
    flows.push({ date: new Date(start + day * 86400000), amount });
  }
  return flows;
}

const peers = {
  "formulajs XIRR": (flows) =>
    formulajs.XIRR(flows.map((f) => f.amount), flows.map((f) => f.date)),
  xirr: (flows) => xirrPackage(flows.map((f) => ({ amount: f.amount, when: f.date }))),
  "@webcarrot/xirr": (flows) => webcarrotXirr(flows),
};

// ---- the run ----------------------------------------------------------------------------

const rows = [];
const problems = [];

async function scheduleCase(name, perYear, payments) {
  const request = JSON.stringify({
    op: "schedule",
    fields: { loan: "300000", rat: "6.5", per: String(payments), frek: String(perYear) },
    loan_date: "2026-01-31",
  });
  const answer = JSON.parse(await ask(request));
  const peer = peerSchedule(300000, 6.5, perYear, payments, "2026-01-31");
  const mine = answer.schedule.totals.regular_payment;
  if (mine !== peer.regular_payment)
    problems.push(`${name}: regular payment ${mine} against PMT's ${peer.regular_payment}`);
  const pelmora = await median(() => ask(request));
  const loop = await median(() => peerSchedule(300000, 6.5, perYear, payments, "2026-01-31"));
  rows.push({ name, pelmora, peers: { "PMT + loop": loop } });
}

async function flowsCase(count) {
  const flows = flowsOf(count);
  const request = JSON.stringify({
    op: "apr",
    flows: flows.map((f) => ({ date: f.date.toISOString().slice(0, 10), amount: f.amount })),
  });
  const answer = JSON.parse(await ask(request));
  if (answer.error !== null) problems.push(`${count} flows: pelmora-calc: ${answer.error}`);
  const pelmora = await median(() => ask(request));
  const times = {};
  const rates = {};
  for (const [peerName, peer] of Object.entries(peers)) {
    try {
      const rate = peer(flows);
      if (typeof rate !== "number" || !Number.isFinite(rate))
        throw new Error(`answered ${String(rate)}`);
      rates[peerName] = rate;
      if (Math.abs(rate * 100 - answer.apr_eu) > 0.1)
        problems.push(`${count} flows: ${peerName} ${(rate * 100).toFixed(4)} % against ` +
                      `APR (EU) ${answer.apr_eu} %`);
      times[peerName] = await median(() => peer(flows));
    } catch (error) {
      times[peerName] = null;
      problems.push(`${count} flows: ${peerName} fails: ${String(error.message ?? error).slice(0, 100)}`);
    }
  }
  const found = Object.values(rates);
  if (found.length > 1 && Math.max(...found) - Math.min(...found) > 1e-6)
    problems.push(`${count} flows: the peers disagree: ${JSON.stringify(rates)}`);
  rows.push({ name: `XIRR ${count} flows`, pelmora, peers: times });
}

function format(seconds) {
  if (seconds === null) return "fails";
  if (seconds < 1e-3) return `${(seconds * 1e6).toFixed(1)} us`;
  return `${(seconds * 1e3).toFixed(2)} ms`;
}

await scheduleCase("schedule 360 monthly", 12, 360);
await scheduleCase("schedule 14600 daily", 365, 14600);
for (const count of [100, 1000, 10000, 100000]) await flowsCase(count);
child.stdin.end();

const peerNames = ["PMT + loop", ...Object.keys(peers)];
console.log(
  ["case".padEnd(24), "pelmora".padStart(11), ...peerNames.map((p) => p.padStart(16)),
   "fastest/pelmora".padStart(16)].join(" "));
for (const row of rows) {
  const times = Object.values(row.peers).filter((t) => t !== null);
  const fastest = times.length ? Math.min(...times) : null;
  console.log(
    [row.name.padEnd(24), format(row.pelmora).padStart(11),
     ...peerNames.map((p) => (p in row.peers ? format(row.peers[p]) : "-").padStart(16)),
     (fastest === null ? "-" : `${(fastest / row.pelmora).toFixed(2)}x`).padStart(16)].join(" "));
}
console.log(problems.length ? "\nAnswers:\n  " + problems.join("\n  ") : "\nAnswers: all agree");
