// Loaded before check-libs under node, which has no Web Audio, no document and (before node
// 21) no navigator: stand-ins
// just good enough for SDL's emscripten audio driver to open a device (and for the helper
// that resumes audio on the first touch to find nothing to listen to), so the check can
// open the mixer and its decoders the way the game does in the page.
if (typeof AudioContext === 'undefined') {
    globalThis.AudioContext = class {
        constructor() {
            this.sampleRate = 44100;
            this.state = 'running';
            this.currentTime = 0;
            this.destination = {};
        }
        createScriptProcessor() {
            return { connect() {}, disconnect() {} };
        }
        resume() {}
        suspend() {}
        close() {}
    };
}
if (typeof document === 'undefined') {
    globalThis.document = {
        getElementById() { return null; },
        addEventListener() {},
        removeEventListener() {},
    };
}
if (typeof navigator === 'undefined') {
    globalThis.navigator = {};
}
