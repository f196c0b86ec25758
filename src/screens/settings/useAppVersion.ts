import { useEffect, useRef, useState } from "react";
import { fetchAppVersion } from "../../bridge";

/** The version shown while the shell does not answer: the configured version of the program. */
export const fallbackAppVersion = "0.2.0";

/** The shell's version text, asked for once per mount; an answer after unmount is dropped. */
export function useAppVersion(): string {
  const [version, setVersion] = useState(fallbackAppVersion);
  // One request per mount, even when strict mode runs the effect twice.
  const request = useRef<Promise<string | null> | null>(null);

  useEffect(() => {
    let mounted = true;
    request.current ??= fetchAppVersion().catch((error: unknown) => {
      console.warn("Failed to read app version", error);
      return null;
    });
    void request.current.then((answer) => {
      if (mounted && typeof answer === "string") setVersion(answer);
    });
    return () => {
      mounted = false;
    };
  }, []);

  return version;
}
