// What the web tests' checks share: each one printed as it is made, "ok" or "FAIL" (with
// what was expected and what came), and the exit status once all are made.
const failures = [];

function record(passed, what) {
    console.log(`${passed ? "ok  " : "FAIL"} ${what}`);
    if (!passed) {
        failures.push(what);
    }
    return passed;
}

// `actual` and `expected` compared as JSON.
export function expect(what, actual, expected) {
    if (!record(JSON.stringify(actual) === JSON.stringify(expected), what)) {
        console.log(`  expected: ${JSON.stringify(expected).slice(0, 2000)}`);
        console.log(`  actual:   ${JSON.stringify(actual).slice(0, 2000)}`);
    }
}

export function check(condition, what) {
    record(Boolean(condition), what);
}

// Exits 0 when every check passed, 1 otherwise.
export function finish() {
    if (failures.length > 0) {
        console.log(`${failures.length} check(s) failed`);
    }
    process.exit(failures.length === 0 ? 0 : 1);
}
