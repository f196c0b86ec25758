import { useContext, useEffect, useRef, useState } from "react";
import { version as packageVersion } from "../../../package.json";
import { fetchAppVersion } from "../../bridge";
import { WarmUpContext } from "../frame/warmUp";

/**
 * The version shown while the shell does not answer: the configured version of the program,
 * package.json's "version", which a native test keeps equal to native/CMakeLists.txt's.
 */
export const fallbackAppVersion: string = packageVersion;

/**
 * The shell's version text, asked for once per mount (not while warming up); an answer after
 * unmount is dropped.
 */
export function useAppVersion(): string {
  const warmingUp = useContext(WarmUpContext);
  const [version, setVersion] = useState(fallbackAppVersion);
  // One request per mount, even when strict mode runs the effect twice.
  const request = useRef<Promise<string | null> | null>(null);

  useEffect(() => {
    if (warmingUp) return;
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
  }, [warmingUp]);

  return version;
}
