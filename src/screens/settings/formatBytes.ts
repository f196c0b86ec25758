const kib = 1024;
const mib = 1024 * 1024;

/** One decimal, an exact half going up; the quotient by a power of two is exact in floating point. */
const oneDecimal = (n: number, unit: number) => (Math.round((n * 10) / unit) / 10).toFixed(1);

/** A byte count as the export page writes it: "512 B", "1.3 KB", "5120.0 MB"; "." whatever the language. */
export function formatBytes(n: number): string {
  if (n < kib) return `${n} B`;
  if (n < mib) return `${oneDecimal(n, kib)} KB`;
  return `${oneDecimal(n, mib)} MB`;
}
