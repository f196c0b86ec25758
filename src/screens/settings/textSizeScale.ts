import type { TranslationKey } from "../../i18n";
import { textSizeOptions } from "../../settings";

/** Whether the track line after the button at `index` is drawn at full strength. */
export function isTrackStrong(index: number, textSize: number): boolean {
  return index < textSizeOptions.indexOf(textSize as (typeof textSizeOptions)[number]);
}

/** The sizes that carry a label under the scale, each label drawn at its own size. */
export const textSizeLabels: Partial<Record<number, TranslationKey>> = {
  12: "featureTextSizeMin",
  16: "featureTextSizeStandard",
  24: "featureTextSizeMax",
};
