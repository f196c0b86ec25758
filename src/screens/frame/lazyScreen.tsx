import { use, type ComponentType, type FunctionComponent } from "react";
import { loadDictionary } from "../../i18n";
import type { ScreenProps } from "./screenProps";

export type LazyScreen = FunctionComponent<ScreenProps> & {
  /** Starts loading the screen's code, once; later calls give the same promise. */
  preload(): Promise<unknown>;
};

/**
 * A screen whose code comes in a chunk of its own, with the English texts beyond the first
 * screen's (every language's fallback). Once loaded it renders at once; shown before that, it
 * suspends until both are here. A failed load is tried again on the next showing.
 */
export function lazyScreen(load: () => Promise<ComponentType<ScreenProps>>): LazyScreen {
  let Loaded: ComponentType<ScreenProps> | null = null;
  let pending: Promise<unknown> | null = null;
  const preload = () =>
    (pending ??= Promise.all([load(), loadDictionary("en")]).then(
      ([screen]) => (Loaded = screen),
      (error: unknown) => {
        pending = null;
        throw error;
      },
    ));
  function Screen(props: ScreenProps) {
    if (!Loaded) use(preload());
    const Ready = Loaded!;
    return <Ready {...props} />;
  }
  return Object.assign(Screen, { preload });
}
