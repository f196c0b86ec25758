// @ts-check
// The page's side of the bridge, injected at document start into the top frame. The build embeds
// this file as it stands; bridge_script (script.cpp) wraps it in a function of its own and calls
// installBridge there with the channel's name, so that no global name is left behind.

/** @typedef {import('./webkit_messages').Reply} Reply */

/**
 * Defines the frozen global window.quillnestBridge with invoke(cmd, args) → Promise, posting
 * to the script message handler named `channel`.
 * @param {string} channel the handler's secret name
 * @param {number} ahead how many later parts of a long list may be asked for at once
 * @param {number} width how many values each snippet has in a part
 * @param {(values: unknown[], at: number) => object} snippet a snippet object from its values
 *   in a part, from `at` on
 */
function installBridge(channel, ahead, width, snippet) {
  // Everything the script needs is taken before the page's own scripts run, so the page
  // cannot bend the bridge by replacing JSON, btoa or the handler.
  const handler = window.webkit.messageHandlers[channel];
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const toBase64 = window.btoa.bind(window);
  const fromCharCode = String.fromCharCode;
  const isView = ArrayBuffer.isView;
  const NativeArrayBuffer = ArrayBuffer;
  const NativeUint8Array = Uint8Array;
  const NativeArray = Array;
  const NativePromise = Promise;
  const concat = /** @type {(first: object[], lists: object[][]) => object[]} */ (
    Function.prototype.apply.bind(Array.prototype.concat)
  );

  /** @param {Reply} reply */
  const answer = (reply) => {
    if ('err' in reply) throw reply.err;
    return parse(reply.ok);
  };
  /** @param {Reply} part @returns {object[]} */
  const snippets = (part) => {
    const values = answer(part);
    const list = new NativeArray(values.length / width);
    for (let at = 0; at < list.length; at++) list[at] = snippet(values, at * width);
    return list;
  };
  /** @param {any} error @returns {never} */
  const failure = (error) => {
    throw String(error && error.message ? error.message : error);
  };

  /** @param {Uint8Array} bytes */
  const encodeBytes = (bytes) => {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      // apply takes any array-like, a typed array too.
      const codes = /** @type {number[]} */ (/** @type {unknown} */ (bytes.subarray(i, i + 0x8000)));
      binary += fromCharCode.apply(null, codes);
    }
    return toBase64(binary);
  };

  /**
   * @param {string} cmd
   * @param {unknown} args
   * @returns {Promise<unknown>}
   */
  const invoke = (cmd, args) => {
    let message;
    if (args instanceof NativeArrayBuffer) {
      message = { cmd, bytes: encodeBytes(new NativeUint8Array(args)) };
    } else if (isView(args)) {
      message = { cmd, bytes: encodeBytes(new NativeUint8Array(args.buffer, args.byteOffset, args.byteLength)) };
    } else {
      message = { cmd, args: args === undefined ? {} : args };
    }
    let text;
    try {
      text = stringify(message);
    } catch (error) {
      return NativePromise.reject(String(error));
    }
    return post(text).then((reply) => {
      if (!('rest' in reply)) return answer(reply);
      return new NativePromise((resolve, reject) => {
        // The snippet list comes as several arrays, made while the rows are still read, and
        // then their order, which the listing decides (commands/snippet_listing.h): null when
        // they stand in it, or where each place's element is among them; it is applied as it
        // comes. Each part is one flat array of its snippets' values, `width` a snippet: a third
        // shorter than the objects to carry, and with no array a snippet to parse and let go, as
        // the page spends most of a long list's time parsing. Several parts are asked for at a
        // time, so that they are made and carried while the page parses one; they come in
        // order, and what was asked for past the last one is refused and ignored.
        /** @type {object[][]} */
        const lists = [];
        let ended = false;
        /** @param {unknown} error */
        const end = (error) => {
          if (!ended) reject(error);
          ended = true;
        };
        /** @param {number} index */
        const ask = (index) => {
          post('part ' + reply.rest + ' ' + index).then((part) => {
            if (ended) return;
            try {
              if (part.more === true) {
                ask(index + ahead);
                lists[index] = snippets(part);
                return;
              }
              const value = answer(part);
              ended = true;
              const rows = concat(first, lists);
              if (value === null) {
                resolve(rows);
                return;
              }
              const ordered = new NativeArray(value.length);
              for (let at = 0; at < value.length; at++) ordered[at] = rows[value[at]];
              resolve(ordered);
            } catch (error) {
              end(error);
            }
          }, (error) => {
            try {
              failure(error);
            } catch (text) {
              end(text);
            }
          });
        };
        for (let index = 0; index < ahead; index++) ask(index);
        const first = snippets(reply);
      });
    }, failure);
  };

  Object.defineProperty(window, 'quillnestBridge', {
    value: Object.freeze({ invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
}
