// The stored form of a secondary password: a salt and a digest text that names its parameters.

const saltPattern = /^[A-Za-z0-9+/]{22}==$/;
export const digestPattern = /^pbkdf2-sha256\$([1-9][0-9]{0,7})\$([A-Za-z0-9+/]{22}==)\$([A-Za-z0-9+/]{43}=)$/;

/** True when salt and digest are texts in the form this page writes, the digest made under that salt. */
export function isPasswordPair(salt: unknown, digest: unknown): salt is string {
  if (typeof salt !== "string" || typeof digest !== "string" || !saltPattern.test(salt)) return false;
  const match = digestPattern.exec(digest);
  return match !== null && match[2] === salt;
}
