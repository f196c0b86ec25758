// Secondary-password digests. Only a salted PBKDF2 digest is ever kept; its text names the
// algorithm and iteration count, so raising the count later leaves stored digests verifiable.
// Loaded when a digest is first made or checked: the first screen needs only the stored form.
import { digestPattern } from "./passwordForm";

const algorithm = "pbkdf2-sha256";
/** Iterations for new digests. */
export const passwordIterations = 600_000;
const saltBytes = 16;
const hashBits = 256;

const base64Of = (bytes: Uint8Array): string => btoa(String.fromCharCode(...bytes));
const bytesOf = (text: string): Uint8Array<ArrayBuffer> =>
  Uint8Array.from(atob(text), (char) => char.charCodeAt(0));

/** A fresh random salt from the secure random source, as base64 text. */
export function newSalt(): string {
  return base64Of(crypto.getRandomValues(new Uint8Array(saltBytes)));
}

async function derive(password: string, salt: string, iterations: number): Promise<string> {
  const key = await crypto.subtle.importKey("raw", new TextEncoder().encode(password), "PBKDF2", false, [
    "deriveBits",
  ]);
  const bits = await crypto.subtle.deriveBits(
    { name: "PBKDF2", hash: "SHA-256", salt: bytesOf(salt), iterations },
    key,
    hashBits,
  );
  return base64Of(new Uint8Array(bits));
}

/** The digest text of the password under the salt: "pbkdf2-sha256$<iterations>$<salt>$<hash>". */
export async function digestPassword(password: string, salt: string, iterations = passwordIterations): Promise<string> {
  return `${algorithm}$${iterations}$${salt}$${await derive(password, salt, iterations)}`;
}

/** Whether the candidate's digest under the stored parameters equals the stored digest. */
export async function verifyPassword(candidate: string, salt: string, digest: string): Promise<boolean> {
  const match = digestPattern.exec(digest);
  // A stored password is never empty, and the window's web view refuses to derive a key from an
  // empty one (an OperationError), so an empty candidate is answered without deriving.
  if (!match || match[2] !== salt || candidate === "") return false;
  const computed = await digestPassword(candidate, salt, Number(match[1]));
  // Compare without an early exit, so the time taken does not tell how much matched.
  let difference = computed.length ^ digest.length;
  for (let i = 0; i < Math.min(computed.length, digest.length); i += 1) {
    difference |= computed.charCodeAt(i) ^ digest.charCodeAt(i);
  }
  return difference === 0;
}
