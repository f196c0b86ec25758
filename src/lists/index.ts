// The long lists' door: what screens and the frame use of them. Everything else in this folder is
// private to it (see src/README.md).
export { CardList } from "./CardList";
export { updateCardState, useCardReset, useCardState, useCardStates, type CardStates } from "./cardStates";
export { DepartureContext, makeDeparture } from "./departure";
export { scrollingAncestor } from "./farChunks";
export { whenListsRest } from "./listWork";
