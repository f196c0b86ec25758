import { invoke } from "../../bridge";
import { aboutPageUrl } from "../../settings";

/** Hands the product's web site to the system's browser; nothing waits for it. */
export function openAboutPage(): void {
  invoke("open_external_url", { url: aboutPageUrl }).catch((error: unknown) => {
    console.error("Failed to open about page", error);
  });
}
