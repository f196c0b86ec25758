// Start-up: the first answer; then the round trip of one empty list, call after call. A file of
// its own: the app's content policy (script-src 'self') refuses inline scripts.
const bridge = window.quillnestBridge;
await bridge.invoke("list_tags");
await bridge.invoke("bench_started", {});
const times = [];
for (let i = 0; i < 1000; i++) {
  const start = performance.now();
  await bridge.invoke("list_tags");
  times.push(performance.now() - start);
}
const total = times.reduce((a, b) => a + b, 0);
times.sort((a, b) => a - b);
await bridge.invoke("bench_report", {
  p50: times[499],
  p99: times[989],
  max: times[999],
  mean: total / times.length,
});
